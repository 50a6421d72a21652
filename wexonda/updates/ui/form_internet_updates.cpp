// The updates window: a thin view; the dialogue and the run live in InternetUpdates.
#include "wexonda/updates/ui/form_internet_updates.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"

namespace wexonda {

namespace {

// The design's client area in pixels.
constexpr int kWidth = 481;
constexpr int kHeight = 305;

QString windowText(std::string_view bytes)
{
    // The core keeps CR LF (and the odd lone CR of the server); the text box breaks lines at LF.
    QString text = platform::ToQString(bytes);
    // CR LF is replaced before the lone CRs, so each pair becomes one break: "a\r\nb\rc" becomes
    // "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

FormInternetUpdates::FormInternetUpdates(InternetUpdates& updates, std::function<void()> closed, QWidget* parent)
    : QWidget(parent, Qt::Window), updates_(updates), closed_(std::move(closed))
{
    setObjectName(QStringLiteral("FormInternetUpdates"));
    setWindowTitle(QStringLiteral("Wexonda Internet Updates"));
    setFixedSize(kWidth, kHeight);

    txtStatus_ = new QPlainTextEdit(this);
    txtStatus_->setObjectName(QStringLiteral("txtStatus"));
    txtStatus_->setReadOnly(true);
    txtStatus_->setGeometry(8, 8, kWidth - 16, 241);

    commandGetUpdates_ = new QPushButton(QStringLiteral("&Get Updates"), this);
    commandGetUpdates_->setObjectName(QStringLiteral("CommandGetUpdates"));
    commandGetUpdates_->setGeometry(96, 260, 129, 33);
    commandGetUpdates_->setFont(platform::DesignFont(8.25, true));
    connect(commandGetUpdates_, &QPushButton::clicked, this, [this] { CommandGetUpdates_Click(); });

    commandClose_ = new QPushButton(QStringLiteral("&Close"), this);
    commandClose_->setObjectName(QStringLiteral("CommandClose"));
    commandClose_->setGeometry(256, 260, 129, 33);
    commandClose_->setFont(platform::DesignFont(8.25, true));
    connect(commandClose_, &QPushButton::clicked, this, [this] { CommandClose_Click(); });

    // The view is set before Form_Load, so the status and button states that Form_Load sets reach
    // this window's controls.
    updates_.SetView(this);
    updates_.Form_Load();
}

FormInternetUpdates::~FormInternetUpdates()
{
    // A window deleted without a close event still unloads and detaches, so InternetUpdates never
    // keeps a pointer to a destroyed view.
    if (!unloaded_) {
        updates_.Form_Unload();
        updates_.SetView(nullptr);
    }
}

void FormInternetUpdates::SetStatus(std::string_view text)
{
    // The whole text is replaced on each call; moving the cursor to the end keeps the newest lines
    // in sight.
    txtStatus_->setPlainText(windowText(text));
    txtStatus_->moveCursor(QTextCursor::End);
}

void FormInternetUpdates::SetGetUpdatesEnabled(bool enabled) { commandGetUpdates_->setEnabled(enabled); }

void FormInternetUpdates::SetCloseEnabled(bool enabled) { commandClose_->setEnabled(enabled); }

void FormInternetUpdates::Redraw() { update(); }

void FormInternetUpdates::CommandGetUpdates_Click() { updates_.CommandGetUpdates_Click(); }

// close() goes through closeEvent, so Close is refused while a run is in progress.
void FormInternetUpdates::CommandClose_Click() { close(); }

void FormInternetUpdates::closeEvent(QCloseEvent* event)
{
    // The run uses the status and the report sockets to its end.
    if (updates_.Running()) {
        event->ignore();
        return;
    }
    event->accept();
    // A second close event after the first has been accepted neither unloads again nor calls
    // closed_ twice.
    if (unloaded_) return;
    unloaded_ = true;
    updates_.Form_Unload();
    updates_.SetView(nullptr);
    // closed_ runs last, after the view is detached, so whatever it does no longer reaches this
    // window through updates_.
    if (closed_) closed_();
}

}  // namespace wexonda
