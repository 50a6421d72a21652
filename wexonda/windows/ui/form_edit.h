// The record editor `FormEdit`: 22 boxes of the current record, the notes,
// and the save, new-record, delete and exit commands.
#pragma once

#include <QMainWindow>

#include <array>
#include <ctime>
#include <functional>

#include "wexonda/windows/record_editor.h"

class QAction;
class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wexonda {

struct Session;

// Created when opened and destroyed when closed (the opener sets
// Qt::WA_DeleteOnClose); it loads its boxes when created.
class FormEdit final : public QMainWindow {
    Q_OBJECT

public:
    // now is the clock the saved record's date comes from.
    FormEdit(Session& session, RecordEditor::Clock now = [] { return std::time(nullptr); },
             QWidget* parent = nullptr);
    ~FormEdit() override;

    void LoadFields();
    void ButtonSave_Click();
    void ButtonNewRecord_Click();
    void ButtonDelete_Click();
    void MenuExit_Click();

    // The boxes in EditorBoxes() order.
    QLineEdit& Box(std::size_t index) { return *boxes_.at(index); }
    QPlainTextEdit& TextNotes() { return *textNotes_; }
    QPushButton& ButtonSave() { return *buttonSave_; }

    // What the boxes and the notes hold, as bytes (notes with CR LF).
    EditorTexts Texts() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTexts(const EditorTexts& texts);
    void apply(const RecordEditor::Outcome& outcome);

    RecordEditor editor_;
    std::array<QLineEdit*, kEditorBoxCount> boxes_{};
    QPlainTextEdit* textNotes_ = nullptr;
    QPushButton* buttonSave_ = nullptr;
};

}  // namespace wexonda
