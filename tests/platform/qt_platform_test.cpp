// The Qt platform layer: text conversion, message and input boxes, opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_opener.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_text.h"

namespace {

// Tests the Qt platform layer: byte-to-QString conversion, the message, question and input boxes
// of QtPrompts, and QtOpener. The prompts are modal, so each test first arms whenModalShown and
// then calls the prompt. The prompt starts a modal loop, and inside that loop the polling timer
// finds the dialog. The action reads what the dialog shows and then closes it, which lets the
// prompt call return the result the test checks. application() makes one QApplication on first use
// and keeps it for the process, since Qt allows only one. Every test calls it before making
// widgets.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "qt_platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Runs action on the modal dialog of type T once it is shown; gives up after
// about five seconds so a missing dialog fails the test instead of hanging.
template <typename T>
void whenModalShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer(&application());
    // Shared so the count survives from one timeout to the next inside the copied lambda.
    auto attempts = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, attempts, action]() {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // handler.
            timer->deleteLater();
            action(dialog);
        } else if (++*attempts > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
        }
    });
    timer->start(10);
}

TEST(QtText, RoundTripThroughQString)
{
    application();
    std::string all;
    // All 256 byte values, so every byte must map to one character and back.
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    QString text = platform::ToQString(all);
    ASSERT_EQ(text.size(), 256);
    // Byte 0x80 becomes U+20AC while 0xE9 stays U+00E9, so the mapping is not the identity on
    // every byte.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));
    EXPECT_EQ(platform::FromQString(text), all);
    // Characters that have a byte come back as that byte, and one with none, here the last,
    // becomes '?'.
    EXPECT_EQ(platform::FromQString(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xce\xa9")), "caf\xe9 \x80 ?");
}

TEST(QtPrompts, MessageIsPlainTextWithTitleAndIcon)
{
    application();
    QString shownText;
    QString shownTitle;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalShown<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        shownTitle = box->windowTitle();
        format = box->textFormat();
        icon = box->icon();
        box->accept();
    });
    platform::QtPrompts prompts;
    // The text holds markup, a CR LF pair and a single non-ASCII byte. The box must show the tags
    // literally, the pair as one newline and the byte converted.
    prompts.Message("<b>K1ABC</b>\r\nCaf\xe9", "Wexonda", platform::Icon::Exclamation);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText, QString::fromUtf8("<b>K1ABC</b>\nCaf\xc3\xa9"));
    EXPECT_EQ(shownTitle, QStringLiteral("Wexonda"));
    // Icon::Exclamation is shown as Qt's Warning icon.
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(QtPrompts, AskReturnsTheButtonClicked)
{
    application();
    struct Case {
        platform::Buttons buttons;
        QMessageBox::StandardButton click;
        platform::Answer answer;
    };
    const Case cases[] = {
        {platform::Buttons::YesNo, QMessageBox::Yes, platform::Answer::Yes},
        {platform::Buttons::YesNo, QMessageBox::No, platform::Answer::No},
        {platform::Buttons::RetryCancel, QMessageBox::Retry, platform::Answer::Retry},
        {platform::Buttons::RetryCancel, QMessageBox::Cancel, platform::Answer::Cancel},
        {platform::Buttons::OkCancel, QMessageBox::Cancel, platform::Answer::Cancel},
    };
    platform::QtPrompts prompts;
    for (const Case& c : cases) {
        std::vector<QMessageBox::StandardButton> offered;
        whenModalShown<QMessageBox>([&](QMessageBox* box) {
            // Records the standard buttons the box offers, so each Buttons value is checked to
            // offer exactly two.
            for (QAbstractButton* button : box->buttons()) offered.push_back(box->standardButton(button));
            // A box without the wanted button is rejected instead, so the Ask call still returns.
            if (QAbstractButton* button = box->button(c.click)) button->click();
            else box->reject();
        });
        EXPECT_EQ(prompts.Ask("Try again?", c.buttons, "Title", platform::Icon::Question), c.answer);
        EXPECT_EQ(offered.size(), 2u);
    }
}

TEST(QtPrompts, AskClosedByEscapeGivesTheNegativeAnswer)
{
    application();
    platform::QtPrompts prompts;
    // reject is what Escape does to a dialog. YesNo has no Cancel, so the answer must fall back to
    // No.
    whenModalShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    EXPECT_EQ(prompts.Ask("Delete?", platform::Buttons::YesNo, "Wexonda", platform::Icon::None), platform::Answer::No);
}

TEST(QtPrompts, InputReturnsTheTextOrNothing)
{
    application();
    platform::QtPrompts prompts;

    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString initial;
    bool labelsPlain = false;
    whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
        echo = dialog->textEchoMode();
        initial = dialog->textValue();
        // Every label must be plain text, so the markup in the prompt is shown as written, not
        // rendered.
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        labelsPlain = !labels.isEmpty();
        for (QLabel* label : labels) labelsPlain = labelsPlain && label->textFormat() == Qt::PlainText;
        // A typed non-ASCII character must come back as its single byte.
        dialog->setTextValue(QString::fromUtf8("s\xc3\xa9" "cret"));
        dialog->accept();
    });
    // The last argument asks for password echo, and the third is the text shown at first.
    std::optional<std::string> typed = prompts.Input("<i>Password</i>", "Account", "old", true);
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(initial, QStringLiteral("old"));
    EXPECT_TRUE(labelsPlain);
    EXPECT_EQ(typed, std::optional<std::string>("s\xe9" "cret"));

    whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
        echo = dialog->textEchoMode();
        dialog->reject();
    });
    // Rejecting the dialog gives nullopt, not an empty string, so a cancel can be told apart from
    // an empty answer.
    EXPECT_EQ(prompts.Input("Callsign", "Wexonda", "", false), std::nullopt);
    EXPECT_EQ(echo, QLineEdit::Normal);
}

// A long prompt wraps within the screen as a message box's text does,
// instead of one line wider than the screen; its line breaks are kept.
TEST(QtPrompts, ALongInputPromptWrapsWithinTheScreen)
{
    application();
    platform::QtPrompts prompts;
    const std::string sentence =
        "Please enter your current email address (optional.)  This will be used to help you when you have trouble "
        "logging in, to let you know when your password is expiring, and to keep you informed if there are any "
        "changes in the updates system.";
    // The available width excludes the desktop's panels, and the dialog must fit within it.
    const int screenWidth = QApplication::primaryScreen()->availableGeometry().width();
    int dialogWidth = 0;
    int lineWidth = 0;
    bool wraps = false;
    QString shown;
    whenModalShown<QInputDialog>([&](QInputDialog* dialog) {
        dialogWidth = dialog->frameGeometry().width();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Only the label holding the prompt is measured; the dialog has other labels too.
            if (label->text() != dialog->labelText()) continue;
            // Wrapping counts only when word wrap is on and the label is narrower than its text on
            // one line.
            wraps = label->wordWrap() && label->width() < label->fontMetrics().horizontalAdvance(label->text());
            lineWidth = label->fontMetrics().horizontalAdvance(QString::fromStdString(sentence));
        }
        shown = dialog->labelText();
        dialog->reject();
    });
    // Each bare CR in the prompt must be shown as a newline, as the expected text below checks.
    prompts.Input(sentence + "\r\rEmail address:", "Wexonda", "", false);
    EXPECT_EQ(shown, QString::fromStdString(sentence + "\n\nEmail address:"));
    EXPECT_GT(lineWidth, screenWidth);  // unwrapped, the prompt would not fit
    EXPECT_TRUE(wraps);
    EXPECT_GT(dialogWidth, 0);
    EXPECT_LE(dialogWidth, screenWidth);
}

// Stands in for the desktop: QDesktopServices hands URLs of a scheme with a
// registered handler to it instead of starting a program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    // Called by name, since setUrlHandler is given the slot as "record". Q_OBJECT and the moc
    // include make that name callable.
    void record(const QUrl& url) { urls.push_back(url); }
};

TEST(QtOpener, OpensOnlyValidWebAndMailAddressesAndLocalFiles)
{
    application();
    UrlRecorder recorder;
    const char* schemes[] = {"http", "https", "mailto", "file", "javascript", "ftp"};
    // Every scheme, allowed or not, goes to the recorder, so a refused URL shows up as one that
    // was never recorded.
    for (const char* scheme : schemes) QDesktopServices::setUrlHandler(scheme, &recorder, "record");

    platform::QtOpener opener;
    opener.OpenUrl("https://www.example.com/call?x=1");
    opener.OpenUrl("HTTP://example.com/");
    opener.OpenUrl("mailto:k1abc@example.com");
    opener.OpenUrl("javascript:alert(1)");
    opener.OpenUrl("ftp://example.com/file");
    opener.OpenUrl("file:///etc/passwd");
    opener.OpenUrl("http://exa mple.com/");  // invalid in strict mode
    opener.OpenUrl("");
    // OpenFile turns the path, space included, into a file URL. It is the only file URL expected,
    // because the file address given to OpenUrl is not passed on.
    EXPECT_TRUE(opener.OpenFile("/tmp/some folder/notes.txt"));

    // Handlers are removed before the asserts, so a failing check does not leave them set for
    // later tests.
    for (const char* scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);

    // Four of the nine calls get through: the two web addresses, the mail address and the OpenFile
    // path.
    ASSERT_EQ(recorder.urls.size(), 4u);
    EXPECT_EQ(recorder.urls[0], QUrl("https://www.example.com/call?x=1"));
    // The upper-case scheme arrives in lower case, since QUrl normalizes the scheme.
    EXPECT_EQ(recorder.urls[1].scheme(), QStringLiteral("http"));
    EXPECT_EQ(recorder.urls[2], QUrl("mailto:k1abc@example.com"));
    EXPECT_TRUE(recorder.urls[3].isLocalFile());
    EXPECT_EQ(recorder.urls[3].toLocalFile(), QStringLiteral("/tmp/some folder/notes.txt"));
}

}  // namespace

#include "qt_platform_test.moc"
