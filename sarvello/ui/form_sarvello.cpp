// FormSarvello's controls at their design places (twips), the drive box's
// key filter and the progress bar.
#include "sarvello/ui/form_sarvello.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "platform/qt/qt_text.h"
#include "platform/twips.h"
#include "sarvello/core/copy_run.h"
#include "sarvello/core/form_logic.h"

namespace sarvello {

namespace {

// The client area in twips. Every place() call below uses the same units, and px converts all of
// them, so the whole layout scales together.
constexpr double kClientWidth = 6120;
constexpr double kClientHeight = 4080;

int px(double twips) { return platform::TwipsToPixels(twips); }

void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// Plain text makes a status or caption containing "<" or "&" show literally and not as rich text.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    // Every box starts ticked, so a run copies all four parts unless the user unticks some.
    box->setChecked(true);
    return box;
}

// The drive box: typed characters go through the window's key filter;
// editing keys, shortcuts and pasting pass untouched.
class DestinationBox final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
        // Ctrl or Meta combinations, keys without printable text (Backspace, arrows, Delete) and
        // multi-character text go to QLineEdit unchanged, so editing and clipboard shortcuts still
        // work.
        if (shortcut || typed.size() != 1 || !typed.front().isPrint()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const char16_t code = typed.front().unicode();
        // Only ASCII reaches the filter; a printable non-ASCII character such as "é" is dropped.
        const std::optional<char> kept = code < 0x80 ? TextDestination_KeyPress(static_cast<char>(code)) : std::nullopt;
        if (!kept) {
            // The accepted event never reaches QLineEdit, so nothing is inserted and the key does
            // not pass on to the parent.
            event->accept();
            return;
        }
        // A copy of the event keeps its key, modifiers, repeat flag and count but carries the
        // filter's character, so a typed "e" is inserted as "E".
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(QChar::fromLatin1(*kept)),
                          event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&changed);
    }
};

}  // namespace

// BarGraph: scaled to (0, 0)-(total, 10), the part up to done filled in
// light red.
class BarGraphWidget final : public QFrame {
public:
    explicit BarGraphWidget(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("BarGraph"));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The background fills automatically so the white palette shows behind the red part.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

    // Only stores the values and schedules a repaint; the bar is drawn on a later event-loop turn,
    // which a running copy gets through Yield.
    void Show(std::int64_t total, std::int64_t done)
    {
        total_ = total;
        done_ = done;
        update();
    }
    std::int64_t Total() const { return total_; }
    std::int64_t Done() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        // A total or done of zero or less draws only the frame and the white background.
        if (total_ <= 0 || done_ <= 0) return;
        const QRect area = contentsRect();
        // The share is capped at 1, so done above total fills no more than the full width. With a
        // contents width of 390, total 1000 and done 250, the share is 0.25 and the fill is
        // qRound(97.5) = 98 pixels.
        const double share = std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_));
        QPainter painter(this);
        painter.fillRect(QRect(area.left(), area.top(), qRound(area.width() * share), area.height()),
                         QColor(255, 0, 0));
    }

private:
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
};

FormSarvello::FormSarvello(Sarvello& state, QWidget* parent) : QWidget(parent, Qt::Window), state_(state)
{
    setObjectName(QStringLiteral("FormSarvello"));
    setWindowTitle(platform::ToQString(kFormCaption));
    setFixedSize(px(kClientWidth), px(kClientHeight));

    LabelSource = makeLabel(this, "LabelSource", QStringLiteral("Wexonda CD-ROM found on:"));
    place(LabelSource, 120, 120, 5880, 285);
    Label1 = makeLabel(this, "Label1", QStringLiteral("Destination drive letter:"));
    place(Label1, 120, 540, 2520, 315);
    // The default "C:" is set before textChanged is connected, so it raises no change handler;
    // Form_Load gives the first status instead.
    TextDestination = new DestinationBox(QStringLiteral("C:"), this);
    TextDestination->setObjectName(QStringLiteral("TextDestination"));
    TextDestination->setToolTip(QStringLiteral(
        "This is the drive letter of the hard drive you want to copy the Wexonda database to.  If you don't know "
        "your drive letter, don't change this."));
    place(TextDestination, 2700, 525, 720, 345);
    LabelStatus = makeLabel(this, "LabelStatus", QString());
    place(LabelStatus, 120, 975, 5880, 285);

    CheckSarvellobase = makeCheck(this, "CheckSarvellobase", "Copy database files (435 megabytes, required)");
    place(CheckSarvellobase, 120, 1380, 5880, 330);
    CheckCopyFlags = makeCheck(this, "CheckCopyFlags", "Copy flags (7 megabytes)");
    place(CheckCopyFlags, 120, 1740, 5880, 330);
    CheckCopyMaps = makeCheck(this, "CheckCopyMaps", "Copy maps (4 megabytes)");
    place(CheckCopyMaps, 120, 2100, 5880, 330);
    CheckCopyPhotos = makeCheck(this, "CheckCopyPhotos", "Copy photos/QSL cards (200 megabytes)");
    place(CheckCopyPhotos, 120, 2460, 5880, 330);

    BarGraph = new BarGraphWidget(this);
    place(BarGraph, 120, 2925, 5880, 330);

    CommandCopy = new QPushButton(platform::ToQString(kCaptionCopyFiles), this);
    CommandCopy->setObjectName(QStringLiteral("CommandCopy"));
    place(CommandCopy, 1200, 3450, 1680, 450);
    CommandQuit = new QPushButton(QStringLiteral("E&xit"), this);
    CommandQuit->setObjectName(QStringLiteral("CommandQuit"));
    place(CommandQuit, 3240, 3450, 1680, 450);

    // This must come before Form_Load, because Form_Load reaches the window's text and status
    // through state_.view.
    state_.view = this;
    // textChanged fires on typing and on setText alike, so SetDestinationText also recomputes the
    // free space.
    connect(TextDestination, &QLineEdit::textChanged, this, [this]() { TextDestination_Change(state_); });
    // clicked fires on user activation but not on setChecked, so a tick changed in code raises no
    // warning.
    connect(CheckSarvellobase, &QCheckBox::clicked, this,
            [this](bool ticked) { CheckSarvellobase_Click(state_, ticked); });
    // The same button starts a run and is its Stop; RunCopy decides which from state.running.
    connect(CommandCopy, &QPushButton::clicked, this, [this]() { RunCopy(state_); });
    connect(CommandQuit, &QPushButton::clicked, this, [this]() { CommandQuit_Click(state_); });

    Form_Load(state_);
}

FormSarvello::~FormSarvello()
{
    // The pointer is cleared only while it still points at this window.
    if (state_.view == this) state_.view = nullptr;
}

std::string FormSarvello::DestinationText() const { return platform::FromQString(TextDestination->text()); }

void FormSarvello::SetDestinationText(std::string_view text) { TextDestination->setText(platform::ToQString(text)); }

void FormSarvello::SetSourceCaption(std::string_view text) { LabelSource->setText(platform::ToQString(text)); }

void FormSarvello::SetStatus(std::string_view text) { LabelStatus->setText(platform::ToQString(text)); }

void FormSarvello::SetCopyCaption(std::string_view text) { CommandCopy->setText(platform::ToQString(text)); }

bool FormSarvello::CopyDatabaseTicked() const { return CheckSarvellobase->isChecked(); }
bool FormSarvello::CopyFlagsTicked() const { return CheckCopyFlags->isChecked(); }
bool FormSarvello::CopyMapsTicked() const { return CheckCopyMaps->isChecked(); }
bool FormSarvello::CopyPhotosTicked() const { return CheckCopyPhotos->isChecked(); }

void FormSarvello::ShowBar(std::int64_t total, std::int64_t done) { BarGraph->Show(total, done); }
void FormSarvello::ClearBar() { BarGraph->Show(0, 0); }
std::int64_t FormSarvello::BarTotal() const { return BarGraph->Total(); }
std::int64_t FormSarvello::BarDone() const { return BarGraph->Done(); }

// Pending events, including clicks on Stop and Exit, are handled here inside the copy's own call
// stack, so an Exit click ends the program from the middle of a run.
void FormSarvello::Yield() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void FormSarvello::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the window from its frame ends the program like Exit and closes the files of a run
    // in progress; CommandQuit_Click does not return.
    CommandQuit_Click(state_);
}

}  // namespace sarvello
