// The record editor's window: its boxes at their places, the File menu and
// the buttons, each turned into a call on RecordEditor.
#include "wexonda/windows/ui/form_edit.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

#include <string>
#include <utility>

#include "platform/qt/qt_text.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Two columns of eleven boxes with their captions, the notes below, the
// buttons at the bottom; pixels of the client area.
constexpr int kRows = 11;
// Pixels of the client area; the second column starts at 290, just past the first column's box,
// which ends at 8 + 88 + 2 + 180 = 278.
constexpr int kTop = 8;
constexpr int kRowStep = 26;
constexpr int kLabelWidth = 88;
constexpr int kBoxWidth = 180;
constexpr int kBoxHeight = 21;
constexpr int kColumnLeft[2] = {8, 290};
// The notes start below the eleventh row: 8 + 11 × 26 = 294, their box at 312, the buttons at 312
// + 96 + 10 = 418, and the client is 418 + 30 + 8 = 456 high.
constexpr int kNotesTop = kTop + kRows * kRowStep;
constexpr int kNotesBoxTop = kNotesTop + 18;
constexpr int kNotesWidth = 552;
constexpr int kNotesHeight = 96;
constexpr int kButtonTop = kNotesBoxTop + kNotesHeight + 10;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 30;
// Four buttons start at 8, 149, 290 and 431; the last ends at 561, inside the 568-pixel client.
constexpr int kButtonStep = 141;
constexpr int kClientWidth = 568;
constexpr int kClientHeight = kButtonTop + kButtonHeight + 8;

// Keeps in a box only what the record line can hold: characters that have a
// Windows-1252 byte from 32 to 180. Typed or pasted, anything else is left
// out, and so is it from a loaded field.
class EditableBoxValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Characters that cannot be kept are dropped and the cursor keeps its place among those left:
    // "K1\tAB" with the cursor at 5 becomes "K1AB" with it at 4; the result is always Acceptable.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (!editable(input[i])) continue;
            kept.append(input[i]);
            if (i < pos) ++keptBeforeCursor;
        }
        // Input that loses nothing is left alone, so its cursor does not move.
        if (kept.size() != input.size()) {
            input = kept;
            pos = keptBeforeCursor;
        }
        return Acceptable;
    }

private:
    static bool editable(QChar c)
    {
        const std::string byte = platform::FromQString(QString(c));
        // A character with no byte of its own comes back as "?".
        if (byte.size() != 1 || (byte[0] == '?' && c != QLatin1Char('?'))) return false;
        return IsEditableByte(static_cast<unsigned char>(byte[0]));
    }
};

// The notes as the box shows them: LF between lines, and without the line
// end after the last line, which the save adds again.
QString notesForBox(std::string notes)
{
    // Only one CR LF is taken off the end.
    if (notes.ends_with("\r\n")) notes.resize(notes.size() - 2);
    QString text = platform::ToQString(notes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string notesFromBox(QString text)
{
    // Each CR LF is collapsed first so that the second replace does not double it; "a\r\nb\nc"
    // becomes "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return platform::FromQString(text);
}

}  // namespace

FormEdit::FormEdit(Session& session, RecordEditor::Clock now, QWidget* parent)
    : QMainWindow(parent), editor_(session, std::move(now))
{
    setObjectName("FormEdit");
    setWindowTitle(QStringLiteral("Edit Record"));

    QMenu* menuFile = menuBar()->addMenu(QStringLiteral("&File"));
    menuFile->setObjectName("MenuFile");
    // The menu entries and the buttons share the same handlers through pointers to members.
    auto addMenu = [&](const char* name, const QString& caption, void (FormEdit::*handler)()) {
        QAction* action = menuFile->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler]() { (this->*handler)(); });
    };
    addMenu("MenuNewRecord", QStringLiteral("&New Record"), &FormEdit::ButtonNewRecord_Click);
    addMenu("MenuDelete", QStringLiteral("&Delete Record"), &FormEdit::ButtonDelete_Click);
    addMenu("MenuSaveRecord", QStringLiteral("&Save Record"), &FormEdit::ButtonSave_Click);
    addMenu("MenuExit", QStringLiteral("E&xit"), &FormEdit::MenuExit_Click);

    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    // One validator, owned by the window, serves all 22 boxes.
    auto* validator = new EditableBoxValidator(this);
    for (std::size_t i = 0; i < kEditorBoxCount; ++i) {
        const EditorBox& box = EditorBoxes()[i];
        // Boxes 0 to 10 fill the first column and 11 to 21 the second; box 13 lands in column 1 at
        // 8 + 2 × 26 = 60.
        const int column = static_cast<int>(i) / kRows;
        const int top = kTop + (static_cast<int>(i) % kRows) * kRowStep;
        const int left = kColumnLeft[column];

        auto* label = new QLabel(QString::fromLatin1(box.label), client);
        // The label's name is the box's name with its first five characters replaced: "InputCall"
        // becomes "LabelCall".
        label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(box.name).mid(5));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(left, top, kLabelWidth, kBoxHeight);

        auto* edit = new QLineEdit(client);
        edit->setObjectName(QString::fromLatin1(box.name));
        edit->setValidator(validator);
        edit->setGeometry(left + kLabelWidth + 2, top, kBoxWidth, kBoxHeight);
        boxes_[i] = edit;
    }

    auto* notesLabel = new QLabel(QStringLiteral("Notes:"), client);
    notesLabel->setObjectName("LabelNotes");
    notesLabel->setTextFormat(Qt::PlainText);
    notesLabel->setGeometry(kColumnLeft[0], kNotesTop, kLabelWidth, 17);
    textNotes_ = new QPlainTextEdit(client);
    textNotes_->setObjectName("TextNotes");
    textNotes_->setGeometry(kColumnLeft[0], kNotesBoxTop, kNotesWidth, kNotesHeight);

    auto addButton = [&](int index, const char* name, const QString& caption, void (FormEdit::*handler)()) {
        auto* button = new QPushButton(caption, client);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(kColumnLeft[0] + index * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, handler]() { (this->*handler)(); });
        return button;
    };
    addButton(0, "ButtonNewRecord", QStringLiteral("&New Record"), &FormEdit::ButtonNewRecord_Click);
    buttonSave_ = addButton(1, "ButtonSave", QStringLiteral("&Save Record"), &FormEdit::ButtonSave_Click);
    addButton(2, "ButtonDelete", QStringLiteral("&Delete Record"), &FormEdit::ButtonDelete_Click);
    addButton(3, "ButtonExit", QStringLiteral("E&xit Record"), &FormEdit::MenuExit_Click);

    // The client area cannot be resized, and adjustSize fits the window around it and the menu
    // bar.
    client->setFixedSize(kClientWidth, kClientHeight);
    adjustSize();
    // Loaded last, once every box exists; the editor keeps the record as it was at this opening.
    LoadFields();
}

FormEdit::~FormEdit() = default;

void FormEdit::LoadFields() { showTexts(editor_.LoadFields()); }

EditorTexts FormEdit::Texts() const
{
    EditorTexts texts;
    // The raw box texts; Save keeps only their editable bytes.
    for (std::size_t i = 0; i < kEditorBoxCount; ++i) texts.boxes[i] = platform::FromQString(boxes_[i]->text());
    texts.notes = notesFromBox(textNotes_->toPlainText());
    return texts;
}

void FormEdit::showTexts(const EditorTexts& texts)
{
    for (std::size_t i = 0; i < kEditorBoxCount; ++i) boxes_[i]->setText(platform::ToQString(texts.boxes[i]));
    textNotes_->setPlainText(notesForBox(texts.notes));
}

void FormEdit::apply(const RecordEditor::Outcome& outcome)
{
    // The callsign box gets the focus before any close.
    if (outcome.focusCallsignBox) boxes_[0]->setFocus();
    if (outcome.close) close();
}

void FormEdit::ButtonSave_Click() { apply(editor_.Save(Texts())); }

void FormEdit::ButtonNewRecord_Click()
{
    editor_.NewRecord();
    // Empty texts clear all 22 boxes and the notes.
    showTexts(EditorTexts{});
    boxes_[0]->setFocus();
}

void FormEdit::ButtonDelete_Click()
{
    EditorTexts reloaded;
    const RecordEditor::Outcome outcome = editor_.Delete(platform::FromQString(boxes_[0]->text()), reloaded);
    // Delete fills reloaded only when it removed the record, which is the case that closes.
    if (outcome.close) showTexts(reloaded);
    apply(outcome);
}

void FormEdit::MenuExit_Click() { close(); }

// The close box, Exit, the buttons and a finished command all pass through here, so the main
// window's callsign box gets the focus each time.
void FormEdit::closeEvent(QCloseEvent* event)
{
    editor_.Exit();
    event->accept();
}

}  // namespace wexonda
