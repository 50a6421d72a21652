// The label-layout window over the preview model.
#include "wexonda/windows/ui/form_label_layout.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>

#include <string>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/photo_viewer_layout.h"

namespace wexonda {

namespace {

// The design in twips.
constexpr double kClientWidth = 9165;
constexpr double kClientHeight = 6135;
constexpr double kPreviewLeft = 4560;
constexpr double kPreviewTop = 240;
constexpr double kPreviewWidth = 4365;
constexpr double kPreviewHeight = 5655;

// Each value is converted on its own, at 15 twips to the pixel: a caption at left 120, width 2640,
// height 315 becomes x 8, width 176 and height 21 pixels.
void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The captions are plain text, so characters such as & or < in a caption show literally and are
// not read as markup or mnemonics.
QLabel* makeCaption(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Turned off so that no button becomes the default one just by taking the focus.
    button->setAutoDefault(false);
    return button;
}

// One row of the left-hand column. text is a pointer to a Settings member, so a single loop can
// both show and store every box; checked indexes preview_.bad.
struct Box {
    const char* control;
    const char* caption;
    const char* captionName;
    std::string Settings::*text;
    int checked;  // LayoutBox, or -1 for rows and columns
};

// The order here is the order of boxes_ and of the rows from top to bottom. Row i sits at 240 + i
// × 450 twips, so the eighth row (i = 7) starts at 3390, above the font caption at 3960.
const std::array<Box, 8> kBoxes = {{
    {"TextRows", "Number of Rows Down", "LabelRows", &Settings::TextRows, -1},
    {"TextColumns", "Number of Columns Across", "LabelColumns", &Settings::TextColumns, -1},
    {"TextTopMargin", "Top Margin", "LabelTopMargin", &Settings::TextTopMargin, BoxTopMargin},
    {"TextLeftMargin", "Left Margin", "LabelLeftMargin", &Settings::TextLeftMargin, BoxLeftMargin},
    {"TextVertical", "Vertical Spacing", "LabelVertical", &Settings::TextVertical, BoxVertical},
    {"TextHorizontal", "Horizontal Spacing", "LabelHorizontal", &Settings::TextHorizontal, BoxHorizontal},
    {"TextLabelHeight", "Label Height", "LabelLabelHeight", &Settings::TextLabelHeight, BoxLabelHeight},
    {"TextLabelWidth", "Label Width", "LabelLabelWidth", &Settings::TextLabelWidth, BoxLabelWidth},
}};

}  // namespace

// `PictureLabels`: the page in inches on a white surface; the cells through
// the page transform, the sample text untransformed in the preview font.
class FormLabelLayout::PictureLabels final : public QWidget {
public:
    // Holds the form's own preview_ by reference, so each repaint draws whatever the latest
    // DrawLabels left in it.
    PictureLabels(const LabelLayoutPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview)
    {
        setObjectName(QStringLiteral("PictureLabels"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Pixels per page unit in each direction. The two are scaled independently, so the page
        // fills the whole widget even if its proportions differ.
        const double scaleX = width() / kPageWidth;
        const double scaleY = height() / kPageHeight;
        const QFont font = SettingFont(preview_.previewFont);
        // The metrics come from the unscaled preview font: the text is placed in widget pixels,
        // not through scaleX and scaleY.
        const QFontMetricsF metrics(font, this);
        painter.setFont(font);
        const QBrush hatch(QColor(255, 0, 0), Qt::FDiagPattern);
        for (const PreviewCell& cell : preview_.cells) {
            const QRectF box(cell.x1 * scaleX, cell.y1 * scaleY, (cell.x2 - cell.x1) * scaleX,
                             (cell.y2 - cell.y1) * scaleY);
            // A cell off the paper is drawn as a red hatched box with no sample text; continue
            // skips the text loop.
            if (cell.offPaper) {
                painter.setPen(QPen(QColor(255, 0, 0)));
                painter.setBrush(hatch);
                painter.drawRect(box);
                continue;
            }
            painter.setPen(QPen(Qt::black));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            // Each line one text height below the one before; an empty line
            // is one line high.
            double y = box.top();
            for (const std::string& line : SampleLabelLines()) {
                if (!line.empty()) {
                    // The baseline is y plus the font ascent, so the top of each line's glyphs
                    // sits at y.
                    painter.drawText(QPointF(box.left(), y + metrics.ascent()), platform::ToQString(line));
                }
                y += metrics.height();
            }
        }
    }

private:
    const LabelLayoutPreview& preview_;
};

// Qt::Window makes this a top-level window even when it has a parent.
FormLabelLayout::FormLabelLayout(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("FormLabelLayout"));
    setWindowTitle(QStringLiteral("Wexonda Label Layout"));
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    // The default chooser is the Qt font dialog, opened on the current setting. Cancelling gives
    // nothing; otherwise a FontSetting is built from the family, the point size, bold and italic.
    // SetChooseFont can replace it.
    chooseFont_ = [](const FontSetting& current, QWidget* dialogParent) -> std::optional<FontSetting> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, SettingFont(current), dialogParent);
        if (!ok) return std::nullopt;
        return FontSetting{platform::FromQString(chosen.family()), chosen.pointSizeF(), chosen.bold(),
                           chosen.italic()};
    };
    // Must run first: labelPrinter_ and the other members used below are created there.
    createControls();

    // Form_Load.
    if (const std::optional<std::string> printer = LabelPrinterCaption(session_)) {
        labelPrinter_->setText(platform::ToQString(*printer));
    }
    ShowSettings();
}

void FormLabelLayout::createControls()
{
    setFont(platform::DesignFont(8.25, false));
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        const Box& box = kBoxes[i];
        const double top = 240 + static_cast<double>(i) * 450;
        QLabel* caption = makeCaption(this, box.captionName, box.caption);
        place(caption, 120, top, 2640, 315);
        // The two margin captions are kept so that DrawLabels can overwrite them with the
        // preview's margin text.
        if (box.checked == BoxTopMargin) labelTopMargin_ = caption;
        if (box.checked == BoxLeftMargin) labelLeftMargin_ = caption;

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(box.control));
        place(edit, 2880, top, 1200, 315);
        boxes_[i] = edit;
        // i is captured by value, so each box writes its own Settings member at once and redraws
        // the preview. While showing_ is set, ShowSettings's own setText calls are ignored, so
        // they neither write back nor redraw once per box.
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (showing_) return;
            session_.settings.*(kBoxes[i].text) = platform::FromQString(text);
            DrawLabels();
        });
    }

    labelFont_ = makeCaption(this, "LabelFont", "Selected Font:");
    place(labelFont_, 120, 3960, 4320, 315);
    labelPrinter_ = makeCaption(this, "LabelPrinter", "Selected Printer:");
    place(labelPrinter_, 120, 4320, 4320, 315);

    QPushButton* buttonFont = makeButton(this, "ButtonFont", "Font");
    place(buttonFont, 120, 4800, 1215, 375);
    connect(buttonFont, &QPushButton::clicked, this, [this]() { ButtonFont_Click(); });
    QPushButton* buttonPrinter = makeButton(this, "ButtonPrinter", "Printer");
    place(buttonPrinter, 1440, 4800, 1215, 375);
    connect(buttonPrinter, &QPushButton::clicked, this, [this]() { ButtonPrinter_Click(); });
    buttonOK_ = makeButton(this, "ButtonOK", "&OK");
    place(buttonOK_, 120, 5520, 1215, 375);
    connect(buttonOK_, &QPushButton::clicked, this, [this]() { ButtonOK_Click(); });
    QPushButton* buttonCancel = makeButton(this, "ButtonCancel", "&Cancel");
    place(buttonCancel, 1440, 5520, 1215, 375);
    connect(buttonCancel, &QPushButton::clicked, this, [this]() { ButtonCancel_Click(); });

    // Created last and given preview_, which it reads on every paint.
    pictureLabels_ = new PictureLabels(preview_, this);
    place(pictureLabels_, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
}

void FormLabelLayout::ShowSettings()
{
    showing_ = true;
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        const QString text = platform::ToQString(session_.settings.*(kBoxes[i].text));
        // Only changed text is set, which avoids a needless textChanged and leaves an unchanged
        // box's cursor alone.
        if (boxes_[i]->text() != text) boxes_[i]->setText(text);
    }
    showing_ = false;
    // Drawn once here, after all eight boxes are filled, rather than once per box.
    showLabelFont();
    DrawLabels();
}

void FormLabelLayout::showLabelFont()
{
    labelFont_->setText(platform::ToQString(LabelFontCaption(session_.settings.LabelFont)));
}

void FormLabelLayout::DrawLabels()
{
    // Fills preview_ from the session first; the captions, colours and OK state below all read
    // that result.
    wexonda::DrawLabels(session_, preview_);
    labelLeftMargin_->setText(platform::ToQString(preview_.LabelLeftMargin));
    labelTopMargin_->setText(platform::ToQString(preview_.LabelTopMargin));
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        const int checked = kBoxes[i].checked;
        // Rows and columns have checked −1 and are never marked. A box whose check fails turns
        // dark red, and any other box turns black again.
        const bool bad = checked >= 0 && preview_.bad[static_cast<std::size_t>(checked)];
        QPalette colours = boxes_[i]->palette();
        colours.setColor(QPalette::Text, bad ? QColor(128, 0, 0) : QColor(Qt::black));
        boxes_[i]->setPalette(colours);
    }
    buttonOK_->setEnabled(preview_.okEnabled);
    // Only schedules a repaint of PictureLabels, which then draws the new preview_.
    pictureLabels_->update();
}

void FormLabelLayout::ButtonFont_Click()
{
    // On cancel the font setting stays as it was, but the caption and the preview are still
    // refreshed.
    if (const std::optional<FontSetting> chosen = chooseFont_(session_.settings.LabelFont, this)) {
        session_.settings.LabelFont = *chosen;
    }
    showLabelFont();
    DrawLabels();
}

void FormLabelLayout::ButtonPrinter_Click()
{
    // The override cursor stacks, so it is restored exactly once at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a printer no setup dialog opens, but the caption and the preview are still
    // refreshed.
    if (session_.printer != nullptr) session_.printer->PrintSetup();
    if (const std::optional<std::string> printer = LabelPrinterCaption(session_)) {
        labelPrinter_->setText(platform::ToQString(*printer));
    }
    // Labels are placed from the new printer's margins at once, so the
    // minimums shown and checked must be its own.
    DrawLabels();
    QApplication::restoreOverrideCursor();
}

void FormLabelLayout::ButtonOK_Click()
{
    // The note is shown on every OK while CheckOldStyleLabels is 1.
    if (session_.settings.CheckOldStyleLabels == 1) session_.services.prompts.Message(kOldStyleLabelsNote);
    // Only hidden, not closed. The boxes have already written the settings, so there is nothing to
    // store here.
    hide();
}

// Cancel does not undo edits: each box changed the settings as it was typed.
void FormLabelLayout::ButtonCancel_Click() { hide(); }

}  // namespace wexonda
