// The download window: a view of DownloadFile's progress.
#include "wexonda/updates/ui/form_download_file.h"

#include <QCloseEvent>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"

namespace wexonda {

namespace {

constexpr int kWidth = 393;
constexpr int kHeight = 249;
constexpr int kProgressHeight = 25;

}  // namespace

// PictureProgress: green from the left edge to received on a scale of total.
class FormDownloadFile::ProgressBox final : public QWidget {
public:
    explicit ProgressBox(QWidget* parent) : QWidget(parent) {}
    // Setting a new scale also sets received back to 0, so a new total never starts with the
    // previous transfer's fill; update() only queues a repaint.
    void SetScale(std::uint64_t scale)
    {
        scale_ = scale;
        received_ = 0;
        update();
    }
    void SetReceived(std::uint64_t received)
    {
        received_ = received;
        update();
    }
    int FilledWidth() const
    {
        // A scale of 0 means no total is known yet, and the bar stays empty instead of dividing by
        // zero.
        if (scale_ == 0) return 0;
        // Received is clamped to the scale and taken as a fraction of the width, then truncated.
        // With the width of 369 (kWidth 393 - 24), scale 1000 and received 250 give 92 pixels, and
        // received 1500 gives the full 369.
        const double part = static_cast<double>(std::min(received_, scale_)) / static_cast<double>(scale_);
        return static_cast<int>(part * width());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The white fill clears the old bar first, so a bar that shrinks after SetScale is drawn
        // correctly; a filled width of 0 paints no green.
        painter.fillRect(0, 0, FilledWidth(), height(), QColor(0, 128, 0));
    }

private:
    std::uint64_t scale_ = 0;
    std::uint64_t received_ = 0;
};

FormDownloadFile::FormDownloadFile(DownloadFile& transfer, QWidget* parent)
    : QWidget(parent, Qt::Window), transfer_(transfer)
{
    setObjectName(QStringLiteral("FormDownloadFile"));
    setWindowTitle(QStringLiteral("Download File"));
    setFixedSize(kWidth, kHeight);

    // SetLabel indexes labels_ by the DownloadLabel value cast to int, so entry i of both tables
    // is the label that value i reaches.
    static const char* const names[6] = {"LabelFileName",   "LabelTotal",          "LabelElapsed",
                                         "LabelReceived",   "LabelBytesPerSecond", "LabelMinutesLeft"};
    static const char* const texts[6] = {"File Name:", "Total Size:",       "Elapsed Time:",
                                         "Received:",  "Bytes Per Second:", "Approx. Minutes Left:"};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromLatin1(texts[i]), this);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setTextFormat(Qt::PlainText);
        // The rows are 20 pixels apart from y 8, so the sixth row spans 108 to 126 and sits above
        // the progress bar at 132.
        label->setGeometry(12, 8 + i * 20, kWidth - 24, 18);
        labels_[i] = label;
    }
    pictureProgress_ = new ProgressBox(this);
    pictureProgress_->setObjectName(QStringLiteral("PictureProgress"));
    pictureProgress_->setGeometry(12, 132, kWidth - 24, kProgressHeight);

    txtStatus_ = new QLineEdit(this);
    txtStatus_->setObjectName(QStringLiteral("txtStatus"));
    txtStatus_->setReadOnly(true);
    txtStatus_->setGeometry(12, 166, kWidth - 24, 22);

    commandCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    commandCancel_->setObjectName(QStringLiteral("CommandCancel"));
    commandCancel_->setGeometry((kWidth - 97) / 2, 200, 97, 33);
    // Cancel and the tick only forward to the transfer; the window keeps no download state of its
    // own.
    connect(commandCancel_, &QPushButton::clicked, this, [this] { transfer_.CommandCancel_Click(); });

    // The timer stays stopped until SetTimerRunning(true) starts it.
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, [this] { transfer_.Timer1_Timer(); });

    show();
}

// Stopping the tick first keeps a timeout from reaching transfer_ while the window is being torn
// down.
FormDownloadFile::~FormDownloadFile() { timer1_.stop(); }

void FormDownloadFile::SetLabel(DownloadLabel which, std::string_view text)
{
    labels_[static_cast<int>(which)]->setText(platform::ToQString(text));
}

void FormDownloadFile::SetStatus(std::string_view text)
{
    // The status box holds one line: CR and LF are removed rather than replaced, so "a\r\nb" shows
    // as "ab".
    QString shown = platform::ToQString(text);
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    txtStatus_->setText(shown);
}

void FormDownloadFile::SetCancelEnabled(bool enabled) { commandCancel_->setEnabled(enabled); }

void FormDownloadFile::SetCaption(std::string_view text) { setWindowTitle(platform::ToQString(text)); }

void FormDownloadFile::ClearProgress(std::uint64_t scale) { pictureProgress_->SetScale(scale); }

void FormDownloadFile::SetProgress(std::uint64_t received) { pictureProgress_->SetReceived(received); }

void FormDownloadFile::SetTimerRunning(bool running)
{
    if (running) {
        timer1_.start();
    } else {
        timer1_.stop();
    }
}

int FormDownloadFile::ProgressWidth() const { return pictureProgress_->FilledWidth(); }

void FormDownloadFile::closeEvent(QCloseEvent* event)
{
    // The transfer ends the window; the frame's close button asks for a Cancel.
    event->ignore();
    // Once Cancel is disabled, the frame's close button does nothing, because the event is always
    // ignored.
    if (commandCancel_->isEnabled()) transfer_.CommandCancel_Click();
}

std::unique_ptr<DownloadView> DownloadWindows::Open(DownloadFile& transfer)
{
    // The window has no parent and its constructor has already shown it; the caller's unique_ptr
    // decides when it goes.
    return std::make_unique<FormDownloadFile>(transfer);
}

}  // namespace wexonda
