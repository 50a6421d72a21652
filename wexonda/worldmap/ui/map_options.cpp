// The map options window and its colour preview.
#include "wexonda/worldmap/ui/map_options.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/ui/press_label.h"

namespace wexonda {

namespace {

// These are the preview image's pixel size; RefreshMap passes 160 / 99 to the preview drawing.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 80;

// The preview's surface: lines and dots on an image in a user scale; what it
// does not need draws nothing.
class PreviewSurface final : public MapSurface {
public:
    // The surface draws straight into the caller's image, which must outlive it; RefreshMap builds
    // one on the stack over preview_.
    explicit PreviewSurface(QImage& image) : image_(image) {}

    void Clear() override {}
    void DrawPicture(MapPicture, double, double, double, double) override {}
    void SetScale(double x1, double y1, double x2, double y2) override
    {
        x1_ = x1;
        y1_ = y1;
        x2_ = x2;
        y2_ = y2;
    }
    // The width is both the dot's diameter and the pen width for lines.
    void SetLineWidth(int width) override { width_ = width; }
    void SetTextColour(std::uint32_t) override {}
    void SetFillColour(std::uint32_t) override {}
    void SetFont(const MapFont&) override {}
    // A dot also moves the pen, so the next LineTo starts from it; a width of 4 gives a radius of
    // 2 pixels.
    void Dot(double x, double y, std::uint32_t colour) override
    {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(platform::ColourFromBgr(colour));
        const double r = width_ / 2.0;
        p.drawEllipse(pixel(x, y), r, r);
        penX_ = x;
        penY_ = y;
    }
    // The line runs from the last pen position, with round caps, and then the pen moves to its
    // end.
    void LineTo(double x, double y, std::uint32_t colour) override
    {
        QPainter p(&image_);
        p.setPen(QPen(platform::ColourFromBgr(colour), width_, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pixel(penX_, penY_), pixel(x, y));
        penX_ = x;
        penY_ = y;
    }
    void MoveTo(double x, double y) override
    {
        penX_ = x;
        penY_ = y;
    }
    void Text(double, double, std::string_view) override {}
    void Box(double, double, double, double, std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    // Default font and zero-sized extent, since this surface draws no text.
    MapFont CurrentFont() const override { return {}; }
    MapTextExtent TextExtent(std::string_view) const override { return {}; }

private:
    // Maps user units to image pixels by ratio; with the scale 0..99 across a 160-pixel image, x =
    // 49.5 lands at pixel 80.
    QPointF pixel(double x, double y) const
    {
        return QPointF((x - x1_) * image_.width() / (x2_ - x1_), (y - y1_) * image_.height() / (y2_ - y1_));
    }

    QImage& image_;
    // These defaults equal the image size, so before any SetScale a user unit is one pixel.
    double x1_ = 0, y1_ = 0, x2_ = kPreviewWidth, y2_ = kPreviewHeight;
    double penX_ = 0, penY_ = 0;
    int width_ = 1;
};

// A colour label: its caption in its colour; a click chooses a new one.
class ColourLabel final : public QLabel {
public:
    ColourLabel(const QString& caption, QWidget* parent, std::function<void()> click)
        : QLabel(caption, parent), click_(std::move(click))
    {
        // Plain text keeps characters such as & or < in the caption literal.
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
    }

    void SetClick(std::function<void()> click) { click_ = std::move(click); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The click fires only on a left release inside the label, so dragging off the label
        // cancels it. click_ is called without a check, so it must be set before any release;
        // colourLabel sets it right after construction.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click_();
    }

private:
    std::function<void()> click_;
};

void setForeColour(QLabel& label, std::uint32_t colour)
{
    QPalette p = label.palette();
    // The WindowText role is what colours a label's caption.
    p.setColor(QPalette::WindowText, platform::ColourFromBgr(colour));
    label.setPalette(p);
}

}  // namespace

// Qt::Window makes this a top-level window even though it has a parent.
MapOptions::MapOptions(Session& session, Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("MapOptions"));
    setWindowTitle(QStringLiteral("Map Options"));
    setFixedSize(396, 334);

    auto* colours = new QGroupBox(QStringLiteral("Map Colors"), this);
    colours->setGeometry(8, 8, 380, 190);
    checkLongPath_ = new QCheckBox(QStringLiteral("Display long path on world map"), colours);
    checkLongPath_->setObjectName(QStringLiteral("CheckDisplayLongPath"));
    checkLongPath_->setGeometry(10, 22, 260, 22);
    connect(checkLongPath_, &QCheckBox::clicked, this, [this](bool on) {
        // The checkbox is stored as 1 or 0; ShowOptions shows any other stored value as partly
        // checked.
        session_.map.options.CheckDisplayLongPath = on ? 1 : 0;
    });
    longPath_ = colourLabel(QStringLiteral("LabelLongPathColor"), QStringLiteral("Long Path Color"), 10, 52, colours);
    shortPath_ = colourLabel(QStringLiteral("LabelShortPathColor"), QStringLiteral("Short Path Color"), 10, 80, colours);
    destination_ = colourLabel(QStringLiteral("LabelDestinationDotColor"), QStringLiteral("Destination Dot Color"), 10,
                               108, colours);
    home_ = colourLabel(QStringLiteral("LabelHomeDotColor"), QStringLiteral("Home Location Dot Color"), 10, 136,
                        colours);

    // The order matters: reset the model, refresh the labels from it, then redraw the preview with
    // the new colours.
    reset_ = new ColourLabel(QStringLiteral("(Reset Colors)"), colours, [this]() {
        ResetMapColors(session_.map.options);
        ShowOptions();
        RefreshMap();
    });
    reset_->setObjectName(QStringLiteral("LabelReset"));
    reset_->setGeometry(200, 136, 160, 22);

    preview_ = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    preview_.fill(Qt::white);
    // The background, when given, is stretched over the whole preview on top of the white fill.
    if (!setup_.background.isNull()) {
        QPainter p(&preview_);
        p.drawImage(preview_.rect(), setup_.background);
    }
    picture_ = new QLabel(colours);
    picture_->setObjectName(QStringLiteral("PictureMap"));
    picture_->setGeometry(200, 48, kPreviewWidth, kPreviewHeight);
    picture_->setPixmap(QPixmap::fromImage(preview_));

    auto* printing = new QGroupBox(QStringLiteral("Printing Options"), this);
    printing->setGeometry(8, 206, 380, 88);
    portrait_ = new QRadioButton(QStringLiteral("Portrait"), printing);
    portrait_->setObjectName(QStringLiteral("OptionPortrait"));
    // With auto-exclusion off, Qt does not switch the pair itself; their checked states come only
    // from the options model through ShowOptions after each click handler.
    portrait_->setAutoExclusive(false);
    portrait_->setGeometry(10, 24, 110, 22);
    landscape_ = new QRadioButton(QStringLiteral("Landscape"), printing);
    landscape_->setObjectName(QStringLiteral("OptionLandscape"));
    landscape_->setAutoExclusive(false);
    landscape_->setGeometry(10, 52, 110, 22);
    connect(portrait_, &QRadioButton::clicked, this, [this]() {
        OptionPortrait_Click(session_.map.options);
        ShowOptions();
    });
    connect(landscape_, &QRadioButton::clicked, this, [this]() {
        OptionLandscape_Click(session_.map.options);
        ShowOptions();
    });
    auto* widthCaption = new QLabel(QStringLiteral("Map Width (inches)"), printing);
    widthCaption->setGeometry(140, 38, 150, 22);
    width_ = new QLineEdit(printing);
    width_->setObjectName(QStringLiteral("TextMapWidth"));
    width_->setGeometry(296, 36, 60, 24);
    // textEdited fires only on user typing, not on the setText in ShowOptions, so the two never
    // feed each other.
    connect(width_, &QLineEdit::textEdited, this,
            [this](const QString& text) { session_.map.options.TextMapWidth = platform::FromQString(text); });

    close_ = new PressLabel(QStringLiteral(" &Close"), this);
    close_->setObjectName(QStringLiteral("LabelClose"));
    close_->setGeometry(316, 302, 72, 24);
    close_->SetCommand([this]() {
        // Saving happens before hiding; the window is kept, not closed.
        SaveConfiguration();
        hide();
    });

    ShowOptions();
}

QLabel* MapOptions::colourLabel(const QString& name, const QString& caption, int x, int y, QWidget* parent)
{
    // The click is set just below, because the lambda needs the label's own pointer.
    auto* label = new ColourLabel(caption, parent, {});
    label->setObjectName(name);
    label->setGeometry(x, y, 180, 22);
    // Each label opens the colour dialog for the option field that colourOf ties to it.
    label->SetClick([this, label]() { ChooseColour(*label); });
    return label;
}

std::uint32_t& MapOptions::colourOf(QLabel& label)
{
    MapOptionsModel& options = session_.map.options;
    // The label is matched by address; any label that is not one of the first three, longPath_
    // included, selects the long path colour.
    if (&label == home_) return options.LabelHomeDotColor;
    if (&label == destination_) return options.LabelDestinationDotColor;
    if (&label == shortPath_) return options.LabelShortPathColor;
    return options.LabelLongPathColor;
}

void MapOptions::ChooseColour(QLabel& label)
{
    std::uint32_t& colour = colourOf(label);
    // The dialog opens on the current colour, converted from the stored BGR value.
    const QColor chosen = QColorDialog::getColor(platform::ColourFromBgr(colour), this, QStringLiteral("Color"));
    // Cancelled: the colour stays.
    if (!chosen.isValid()) return;
    // The reference writes straight into the session's options, so the labels and preview that
    // follow use the new colour.
    colour = platform::BgrFromColour(chosen);
    ShowOptions();
    RefreshMap();
}

void MapOptions::ShowOptions()
{
    const MapOptionsModel& options = session_.map.options;
    // A stored value other than 0 or 1 shows as partially checked.
    checkLongPath_->setCheckState(options.CheckDisplayLongPath == 0   ? Qt::Unchecked
                                  : options.CheckDisplayLongPath == 1 ? Qt::Checked
                                                                      : Qt::PartiallyChecked);
    setForeColour(*home_, options.LabelHomeDotColor);
    setForeColour(*destination_, options.LabelDestinationDotColor);
    setForeColour(*shortPath_, options.LabelShortPathColor);
    setForeColour(*longPath_, options.LabelLongPathColor);
    portrait_->setChecked(options.OptionPortrait);
    landscape_->setChecked(options.OptionLandscape);
    const QString width = platform::ToQString(options.TextMapWidth);
    // The text is set only when it differs, so an edit in progress keeps its cursor.
    if (width_->text() != width) width_->setText(width);
}

void MapOptions::RefreshMap()
{
    // A fresh PreviewSurface with the default scale is made for each redraw over the kept preview
    // image.
    PreviewSurface surface(preview_);
    DrawMapOptionsPreview(session_.map.options, surface, kPreviewWidth / 99.0);
    picture_->setPixmap(QPixmap::fromImage(preview_));
}

void MapOptions::LoadConfiguration()
{
    // Without a screen callback a default-constructed screen size is used.
    const MapScreenSize screen = setup_.screen ? setup_.screen() : MapScreenSize{};
    LoadMapOptions(session_, setup_.file, screen, setup_.loadMap);
    ShowOptions();
}

bool MapOptions::SaveConfiguration()
{
    const MapScreenSize screen = setup_.screen ? setup_.screen() : MapScreenSize{};
    // The result is returned to the caller; the Close label and closeEvent do not check it.
    return SaveMapOptions(session_, setup_.file, screen);
}

bool MapOptions::event(QEvent* event)
{
    // The preview is redrawn whenever the window is activated or gets focus, so it follows option
    // changes made elsewhere.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::FocusIn) RefreshMap();
    return QWidget::event(event);
}

void MapOptions::closeEvent(QCloseEvent* event)
{
    // The title-bar close saves and hides like `LabelClose`.
    event->ignore();
    SaveConfiguration();
    hide();
}

}  // namespace wexonda
