// The record editor driven as a window: the line a save appends, the class
// names, a lookup made while it is open, the refusals, an unwritable
// "wexonda.usr", what the boxes accept, the notes, new record and delete.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/lookup_fixture.h"
#include "tests/support/qt_application.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/record_editor.h"
#include "wexonda/windows/ui/form_edit.h"

namespace {

using wexonda::EditorBoxes;
using wexonda::FormEdit;

constexpr std::string_view kT = "\xB5";  // 181, the callsign's tag

// 4 March 2026 at noon, local time: the saved records' date.
std::time_t SaveTime()
{
    // The year is counted from 1900 and tm_mon from 0, so 2 is March. tm_isdst -1 lets mktime
    // decide on daylight saving. Saved lines then carry the date 20260304.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Counts calls to FocusCallInput, so tests can check that closing the editor hands focus back to
// the main window's callsign input.
class FocusCounter final : public wexonda::MainView {
public:
    int focus = 0;
    void FocusCallInput() override { ++focus; }
};

// Finds an editor box by its name in EditorBoxes. An unknown name records a test failure and falls
// back to box 0, so the test can carry on.
std::size_t BoxIndex(std::string_view name)
{
    for (std::size_t i = 0; i < EditorBoxes().size(); ++i) {
        if (EditorBoxes()[i].name == name) return i;
    }
    ADD_FAILURE() << "no box " << name;
    return 0;
}

// LookupFixture supplies the session, the main file writer and lookups. The focus counter stands
// in as the main window's view.
class FormEditTest : public testing_support::LookupFixture {
protected:
    FormEditTest()
    {
        testing_support::QtTestApplication();
        S().main.view = &mainView;
    }
    ~FormEditTest() override
    {
        delete editor.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opened as the main window opens it: created, destroyed when closed.
    FormEdit& Open()
    {
        // The editor's clock always returns SaveTime, which makes each saved date 20260304.
        editor = new FormEdit(S(), [] { return SaveTime(); });
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        return *editor;
    }
    bool Closed()
    {
        // A closed editor deletes itself only when deferred deletes are delivered, so they are
        // flushed before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }
    QLineEdit& Box(std::string_view name) { return editor->Box(BoxIndex(name)); }
    void Type(std::string_view name, const QString& text)
    {
        // Clearing first makes the typed text replace what the box held. Each character is then
        // sent as key text, so the box's own filtering of bytes applies.
        Box(name).clear();
        // One key event a character, any character, as a keyboard sends it.
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, &Box(name), Qt::Key_unknown, QString(c), {});
    }
    void Save() { QTest::mouseClick(&editor->ButtonSave(), Qt::LeftButton); }

    std::filesystem::path UserFile() const { return ts.Work() / "wexonda.usr"; }
    std::string UserBytes() const
    {
        // A file that does not exist reads as empty, so "nothing written" compares equal to "".
        return std::filesystem::exists(UserFile()) ? testing_support::ReadFile(UserFile()) : std::string();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        // Each entry is kind, colon, text, for example "message: …", "ask: …" or "beep: " when the
        // text is empty.
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.kind + ": " + shown.text);
        return texts;
    }

    FocusCounter mainView;
    QPointer<FormEdit> editor;
};

TEST_F(FormEditTest, ANewRecordIsAppendedAsOneTaggedLine)
{
    S().lookup.fields.Clear();  // as "Add New Record" leaves it
    Open();
    // The padded, lower-case input is saved trimmed and in upper case as W1XYZ.
    Type("InputCall", " w1xyz ");
    Type("InputFirst", "Ann");
    Save();

    // Each value follows a byte equal to its field number, as in the main file's "184=HIRAM". The
    // cleared record has no type, so 183 holds just "U". Then come 184 with Ann and 197 with the
    // save date, followed by CR LF.
    EXPECT_EQ(UserBytes(), std::string(kT) + "W1XYZ\xB7U\xB8" "Ann\xC5" "20260304\r\n");
    // Saved notes go to the saved callsign; a first save writes the block.
    EXPECT_EQ(testing_support::ReadFile(ts.Work() / "notes.txt"), "-=-=>>W1XYZ\r\n\r\n-=-=>>----\r\n");
    // A successful save only beeps, with no text.
    EXPECT_EQ(Messages(), std::vector<std::string>{"beep: "});
    // After the save the lookup fields are cleared, the editor closes and focus goes back to the
    // callsign input exactly once.
    EXPECT_TRUE(S().lookup.fields[wexonda::FieldCallsign].empty());
    EXPECT_TRUE(Closed());
    EXPECT_EQ(mainView.focus, 1);
}

TEST_F(FormEditTest, TechPlusIsShownByNameAndStoredAsItsLetter)
{
    // The main record carries class P (182) and type I (183).
    WriteMain({"W1ABC|182=P|183=I|184=PAT|197=20070101"});
    wexonda::LookupCall(S(), "W1ABC");
    Open();
    EXPECT_EQ(Box("InputClass").text(), "Tech. Plus");
    Save();
    EXPECT_NE(UserBytes().find("\xB6P\xB7IU\xB8PAT"), std::string::npos) << UserBytes();
    ASSERT_TRUE(Closed());

    // The saved record comes back through the lookup and shows the name again.
    wexonda::LookupCall(S(), "W1ABC");
    EXPECT_EQ(S().lookup.fields[wexonda::FieldClass], "P");
    Open();
    EXPECT_EQ(Box("InputClass").text(), "Tech. Plus");
}

TEST_F(FormEditTest, ALookupWhileOpenChangesNeitherTheSavedLineNorTheRecordLeft)
{
    // The editor takes W1AW's record when it opens. The lookup of K1ABC made afterwards must not
    // reach the boxes.
    WriteMain({"W1AW|183=I|184=HIRAM|199=5|197=20070101", "K1ABC|183=I|184=KATE|186=JONES|197=20070101"});
    wexonda::LookupCall(S(), "W1AW");
    Open();
    wexonda::LookupCall(S(), "K1ABC");
    Type("InputFirst", "Hiram P.");
    Save();

    // W1AW's field 199 (value 5) is kept from the main record. The first name is saved as typed,
    // in mixed case.
    EXPECT_EQ(UserBytes(), std::string(kT) + "W1AW\xB7IU\xB8Hiram P.\xC5" "20260304\xC7" "5\r\n");
    EXPECT_TRUE(Closed());
    // The fields left behind, which held K1ABC after the second lookup, are cleared by the save.
    EXPECT_TRUE(S().lookup.fields[wexonda::FieldFirstName].empty());
}

TEST_F(FormEditTest, RefusedSavesWriteNothingAndChangeNothing)
{
    struct Case {
        const char* call;
        const char* first;
        std::string_view message;
        bool focusOnCallsign;
    };
    // The three refusals are a blank callsign, a callsign without a digit, and a callsign with no
    // other field filled in. Only the first two move focus to the callsign box.
    const Case cases[] = {
        {"   ", "Ann", wexonda::kNoCallsignMessage, true},
        {"WAXYZ", "Ann", wexonda::kNoDigitMessage, true},
        {"W1XYZ", "", wexonda::kNothingToSaveMessage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ts.prompts.shown.clear();
        S().lookup.fields.Clear();
        S().lookup.fields[wexonda::FieldRecordType] = "I";
        Open();
        Type("InputCall", c.call);
        Type("InputFirst", c.first);
        // Focus is put elsewhere before saving, so the check below can tell whether the refusal
        // moved it to the callsign box.
        Box("InputFirst").setFocus();
        Save();
        EXPECT_EQ(Messages(), std::vector<std::string>{"message: " + std::string(c.message)});
        EXPECT_FALSE(Closed());
        EXPECT_EQ(editor->focusWidget() == &Box("InputCall"), c.focusOnCallsign);
        EXPECT_EQ(UserBytes(), "");
        // A refusal leaves the record type as "I"; it does not gain a "U".
        EXPECT_EQ(S().lookup.fields[wexonda::FieldRecordType], "I");

        // A second try after the refusal adds one "U", not two.
        Type("InputCall", "W1XYZ");
        Type("InputFirst", "Ann");
        Save();
        EXPECT_TRUE(Closed());
        // The line carries "IU" exactly once, even after the refused attempt.
        EXPECT_EQ(UserBytes(), std::string(kT) + "W1XYZ\xB7IU\xB8" "Ann\xC5" "20260304\r\n");
        // Each case starts without wexonda.usr.
        std::filesystem::remove(UserFile());
    }
}

TEST_F(FormEditTest, AnUnwritableUserFileLeavesTheEditorOpenWithItsEdits)
{
    WriteMain({"W1AW|183=I|184=HIRAM|197=20070101"});
    wexonda::LookupCall(S(), "W1AW");
    // A directory at the file's path makes writing it fail.
    std::filesystem::create_directories(UserFile());  // no file can be written there
    Open();
    Type("InputFirst", "Hiram");
    editor->TextNotes().setPlainText("QSL via bureau");
    Save();

    EXPECT_EQ(Messages(), std::vector<std::string>{"message: " + std::string(wexonda::kCannotWriteMessage)});
    ASSERT_FALSE(Closed());
    EXPECT_EQ(Box("InputFirst").text(), "Hiram");
    EXPECT_EQ(editor->TextNotes().toPlainText(), "QSL via bureau");
    // The lookup fields keep the loaded HIRAM and type I, unchanged by the edit or by a U.
    EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName], "HIRAM");
    EXPECT_EQ(S().lookup.fields[wexonda::FieldRecordType], "I");
    // The notes are not written when the record line could not be.
    EXPECT_FALSE(std::filesystem::exists(ts.Work() / "notes.txt"));

    // Once it can be written, the same edits are saved once.
    std::filesystem::remove(UserFile());
    Save();
    EXPECT_TRUE(Closed());
    // The retried save writes one line, with "IU" once, and the notes block holds the kept text.
    EXPECT_EQ(UserBytes(), std::string(kT) + "W1AW\xB7IU\xB8Hiram\xC5" "20260304\r\n");
    EXPECT_NE(testing_support::ReadFile(ts.Work() / "notes.txt").find("\r\nQSL via bureau\r\n"), std::string::npos);
}

TEST_F(FormEditTest, NotesThatCannotBeWrittenKeepTheEditorOpenWithThem)
{
    // A directory at notes.txt makes writing the notes fail.
    std::filesystem::create_directories(ts.Work() / "notes.txt");  // no notes file can be written there
    S().lookup.fields.Clear();
    Open();
    Type("InputCall", "W1XYZ");
    Type("InputFirst", "Ann");
    editor->TextNotes().setPlainText("QSL via bureau");
    Save();

    EXPECT_EQ(Messages(), std::vector<std::string>{"message: " + std::string(wexonda::kNotesNotSavedMessage)});
    ASSERT_FALSE(Closed());
    // The record line is written before the notes fail, and the editor stays open with the notes
    // text.
    EXPECT_EQ(UserBytes(), std::string(kT) + "W1XYZ\xB7U\xB8" "Ann\xC5" "20260304\r\n");
    EXPECT_EQ(editor->TextNotes().toPlainText(), "QSL via bureau");
}

TEST_F(FormEditTest, AppendingKeepsEarlierLinesAndEndsAnUnfinishedLastLine)
{
    // The existing last line has no CR LF. The save adds one before starting its own line.
    testing_support::WriteFile(UserFile(), std::string(kT) + "K1ABC\xB8KATE");
    S().lookup.fields.Clear();
    Open();
    Type("InputCall", "W1XYZ");
    Type("InputFirst", "Ann");
    Save();
    EXPECT_EQ(UserBytes(), std::string(kT) + "K1ABC\xB8KATE\r\n" + std::string(kT) +
                               "W1XYZ\xB7U\xB8" "Ann\xC5" "20260304\r\n");
}

TEST_F(FormEditTest, BoxesTakeOnlyBytesARecordLineCanHold)
{
    S().lookup.fields.Clear();
    // The tab, a control byte, is dropped when the box is loaded, giving "AB".
    S().lookup.fields[wexonda::FieldFirstName] = "A\tB";
    Open();
    // A loaded control byte is left out too.
    EXPECT_EQ(Box("InputFirst").text(), "AB");

    // Typed: the tag byte 181 (micro sign) and a character without a byte.
    Type("InputLast", QString::fromUtf8("Sm\u00B5it\u4E2Dh"));
    // The micro sign is byte 181, the callsign tag, and the CJK character has no single byte. Both
    // are refused, which leaves "Smith".
    EXPECT_EQ(Box("InputLast").text(), "Smith");

    // Pasted: line breaks and tag bytes go, the euro sign (128) and the
    // acute accent (180) stay.
    QApplication::clipboard()->setText(QString::fromUtf8("Main St\r\n\u00B7 12 \u20AC\u00B4"));
    Box("InputAddress").clear();
    Box("InputAddress").setFocus();
    Box("InputAddress").paste();
    // CR, LF and the 183 tag byte are removed, so "Main St" is followed directly by " 12".
    EXPECT_EQ(Box("InputAddress").text(), QString::fromUtf8("Main St 12 \u20AC\u00B4"));

    Type("InputCall", "W1XYZ");
    Save();
    // The euro sign is stored as byte 128 and the acute accent as 180. First name, last name and
    // address follow tags 184, 186 and 188.
    EXPECT_EQ(UserBytes(), std::string(kT) + "W1XYZ\xB7U\xB8" "AB\xBA" "Smith\xBC" "Main St 12 \x80\xB4\xC5" "20260304\r\n");
}

TEST_F(FormEditTest, NotesComeBackAsTypedAndAHeaderLikeLineStaysANote)
{
    // A notes block is a "-=-=>>" line naming the callsign, then its note lines, then the
    // "-=-=>>----" line.
    testing_support::WriteFile(ts.Work() / "notes.txt", "-=-=>>W1AW\r\nfirst\r\nsecond\r\n-=-=>>----\r\n");
    WriteMain({"W1AW|183=I|184=HIRAM|197=20070101"});
    wexonda::LookupCall(S(), "W1AW");
    Open();
    // The note lines come back without their CR LF and without the block's header and end lines.
    EXPECT_EQ(editor->TextNotes().toPlainText(), "first\nsecond");
    editor->TextNotes().setPlainText("first\n-=-=>>K1ABC\nthird");
    Save();
    // The first 46 bytes cover the new W1AW block: the header-like note is saved with a leading
    // space, so it stays a note rather than starting a K1ABC block. "second" is gone because the
    // block was rewritten.
    EXPECT_EQ(testing_support::ReadFile(ts.Work() / "notes.txt").substr(0, 46),
              "-=-=>>W1AW\r\nfirst\r\n -=-=>>K1ABC\r\nthird\r\nNotes ");

    wexonda::LookupCall(S(), "W1AW");
    Open();
    // On reloading, the note keeps its leading space.
    EXPECT_EQ(editor->TextNotes().toPlainText().section('\n', 0, 2), "first\n -=-=>>K1ABC\nthird");
}

TEST_F(FormEditTest, NewRecordLeavesNoTraceOfTheRecordOpened)
{
    WriteMain({"W1AW|182=E|183=I|184=HIRAM|186=MAXIM|199=5|197=20070101"});
    wexonda::LookupCall(S(), "W1AW");
    Open();
    // New Record empties every box and the notes, clears the lookup callsign and puts focus on the
    // callsign box.
    QTest::mouseClick(editor->findChild<QPushButton*>("ButtonNewRecord"), Qt::LeftButton);
    for (std::size_t i = 0; i < EditorBoxes().size(); ++i) EXPECT_EQ(editor->Box(i).text(), "");
    EXPECT_EQ(editor->TextNotes().toPlainText(), "");
    EXPECT_TRUE(S().lookup.fields[wexonda::FieldCallsign].empty());
    EXPECT_EQ(editor->focusWidget(), &Box("InputCall"));

    Type("InputCall", "W1AW");
    Type("InputLast", "Maxim");
    Save();
    // Nothing of W1AW's record is carried over. The type is plain "U", and fields 182 and 199 are
    // gone.
    EXPECT_EQ(UserBytes(), std::string(kT) + "W1AW\xB7U\xBAMaxim\xC5" "20260304\r\n");
}

TEST_F(FormEditTest, DeleteRemovesTheCallsignsLinesOnlyWhenConfirmed)
{
    const std::string kept = std::string(kT) + "K1ABC\xB8KATE\r\n";
    // Two W1AW lines surround one K1ABC line; a confirmed delete leaves only the K1ABC line.
    const std::string lines = std::string(kT) + "W1AW\xB8" "A\r\n" + kept + std::string(kT) + "W1AW\xB8" "B\r\n";
    struct Case {
        const char* box;
        platform::Answer answer;
        std::vector<std::string> shown;
        bool removed;
    };
    // A blank box is refused without asking. For "w1aw " the question names the trimmed,
    // upper-case W1AW. Answering No removes nothing, and Yes removes both W1AW lines.
    const Case cases[] = {
        {"  ", platform::Answer::Yes, {"message: No callsign entered, no record to delete."}, false},
        {"w1aw ", platform::Answer::No, {"ask: Are you sure you want to delete the record for W1AW?"}, false},
        {"w1aw ",
         platform::Answer::Yes,
         {"ask: Are you sure you want to delete the record for W1AW?", "message: Record deleted."},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        testing_support::WriteFile(UserFile(), lines);
        ts.prompts.shown.clear();
        // One queued answer for the single question that is asked.
        ts.prompts.answers = {c.answer};
        S().lookup.fields[wexonda::FieldFirstName] = "HIRAM";
        Open();
        Type("InputCall", c.box);
        QTest::mouseClick(editor->findChild<QPushButton*>("ButtonDelete"), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.shown);
        EXPECT_EQ(UserBytes(), c.removed ? kept : lines);
        EXPECT_EQ(Closed(), c.removed);
        // Only a delete that is carried out clears the lookup fields and closes the editor.
        EXPECT_EQ(S().lookup.fields[wexonda::FieldFirstName].empty(), c.removed);
        // The editor may already be gone; deleting the null pointer then does nothing.
        delete editor.data();
    }
}

// A lock that cannot be had (a link planted at its name) stops the save
// and the delete before they touch "wexonda.usr": the editor stays open with
// its edits, as for a file that cannot be written.
TEST_F(FormEditTest, WithoutTheUserFilesLockNothingIsSavedOrDeleted)
{
    const std::string lines = std::string(kT) + "W1AW\xB8" "A\r\n";
    testing_support::WriteFile(UserFile(), lines);
    const std::filesystem::path nowhere = ts.dir.Path() / "nowhere";
    // A link at the lock file's name points to a path that does not exist, so the lock cannot be
    // taken.
    std::filesystem::create_symlink(nowhere, ts.Work() / wexonda::kUserFilesLockFile);
    S().lookup.fields.Clear();
    Open();
    Type("InputCall", "W1XYZ");
    Type("InputFirst", "Ann");
    Save();
    EXPECT_EQ(Messages(), std::vector<std::string>{"message: " + std::string(wexonda::kCannotWriteMessage)});
    ASSERT_FALSE(Closed());

    ts.prompts.shown.clear();
    ts.prompts.answers = {platform::Answer::Yes};
    Type("InputCall", "W1AW");
    QTest::mouseClick(editor->findChild<QPushButton*>("ButtonDelete"), Qt::LeftButton);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ask: Are you sure you want to delete the record for W1AW?",
                                                    "message: The edited record of W1AW could not be removed "
                                                    "from wexonda.usr."}));
    EXPECT_FALSE(Closed());
    // The file is untouched and no notes file appears. The lock attempt created nothing at the
    // link's target.
    EXPECT_EQ(UserBytes(), lines);
    EXPECT_FALSE(std::filesystem::exists(ts.Work() / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(FormEditTest, ExitAndTheCloseBoxDropTheEditsAndFocusTheCallsignBox)
{
    S().lookup.fields.Clear();
    Open();
    Type("InputCall", "W1XYZ");
    Type("InputFirst", "Ann");
    // The File menu's Exit action drops the typed edits, closes the editor and gives focus back.
    editor->findChild<QAction*>("MenuExit")->trigger();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(mainView.focus, 1);

    Open();
    EXPECT_EQ(Box("InputCall").text(), "");
    editor->close();
    EXPECT_TRUE(Closed());
    // The close box behaves like Exit: focus is given back a second time and nothing is ever
    // written.
    EXPECT_EQ(mainView.focus, 2);
    EXPECT_EQ(UserBytes(), "");
}

TEST(RecordEditorRules, ClassNamesForIndividualRecordsOnly)
{
    struct Case {
        const char* type;
        const char* field;
        const char* box;
    };
    const Case cases[] = {
        {"I", "E", "Extra"},       {"I", "A", "Advanced"}, {"IU", "G", "General"}, {"I", "P", "Tech. Plus"},
        {"XI", "T", "Technician"}, {"I", "N", "Novice"},   {"I", "X", "X"},        {"I", "", ""},
        {"C", "P", "P"},           {"i", "E", "E"},        {"I", "Extra", "Extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.field);
        wexonda::Fields fields;
        fields[wexonda::FieldRecordType] = c.type;
        fields[wexonda::FieldClass] = c.field;
        EXPECT_EQ(wexonda::ClassBoxText(fields), c.box);
    }
    // Only the exact name maps back to its letter. A different case, a trailing space or a
    // non-individual type keeps the text as typed.
    EXPECT_EQ(wexonda::StoredClass("I", "Tech. Plus"), "P");
    EXPECT_EQ(wexonda::StoredClass("I", "tech. plus"), "tech. plus");
    EXPECT_EQ(wexonda::StoredClass("I", "Extra "), "Extra ");
    EXPECT_EQ(wexonda::StoredClass("C", "Extra"), "Extra");
    // Of these bytes only "a", the space, 180 and "z" stay. The control bytes, the 181 tag, 255,
    // CR and LF are all dropped.
    EXPECT_EQ(wexonda::EditableText("a\x1F\x20\xB4\xB5\xFF\r\nz"), "a \xB4z");
}

}  // namespace
