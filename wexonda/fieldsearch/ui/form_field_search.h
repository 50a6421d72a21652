// The field-search window `FormFieldSearch`: the search inputs, the interest
// list, the Search/Stop pair, the result grid, the word list, the status
// label and the progress bar, with its File and Edit menus. It is the
// search's host: it keeps the latest status and bar values and paints them
// at the search's yields.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>

#include "wexonda/fieldsearch/query.h"
#include "wexonda/fieldsearch/search_host.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace wexonda {

struct Session;
struct Settings;
class HitGrid;
class HitGridView;

// The progress bar `PictureGraph`: a scale in units and a bar filled from
// the left edge to x units over the full height.
class ProgressGraph final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetScale(int units);
    void Fill(int x, std::uint32_t colour);
    void Clear();
    int Filled() const { return filled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int scale_ = 100;
    int filled_ = 0;
    std::uint32_t colour_ = 0;
};

// How the window opens a hit in the main window (the main window's core
// provides them).
struct HitOpeners {
    // The Back button's opening, which also shows the main window.
    std::function<void()> back;
    // A double click or Enter on the grid; false on row 0.
    std::function<bool()> openCurrent;
};

class FormFieldSearch final : public QMainWindow, public SearchHost {
    Q_OBJECT
public:
    // `Form_Load`: the pick lists, the interest list, the grid's format and
    // their log lines. Hidden until shown.
    FormFieldSearch(Session& session, HitGrid& grid, HitOpeners openers, QWidget* parent = nullptr);
    ~FormFieldSearch() override;

    // The place and size kept in the settings (twips; 0 keeps the design).
    void ApplyPlace(const Settings& settings);
    void StorePlace(Settings& settings) const;
    // `CenterForm(2)`: centred on the screen, the place recorded.
    void CenterForm(Settings& settings);

    // The inputs as the query builder reads them.
    SearchInputs Inputs() const;

    // Handlers.
    void ButtonSearch_Click();
    void ButtonStop_Click();
    void ButtonReset_Click();
    void ButtonClose_Click();
    void Label2_Click();
    void ListInterests_Click();
    void MenuCopyAll_Click();
    void MenuCopySingle_Click();
    void MenuExit_Click();
    void MenuPrintSearchResults_Click();
    void VSFlexGrid1_DblClick();
    void Form_Resize();
    void InitializeGrid() override;  // also SearchHost's

    // The window is going: File > Exit, or a close after the search it
    // waited for has returned.
    std::function<void()> unloaded;

    // Controls, for the windows that reach them and for tests.
    HitGridView& Grid() { return *grid_; }
    QListWidget& Words() { return *listWords_; }
    QListWidget& Interests() { return *listInterests_; }
    QLabel& Status() { return *labelHits_; }
    ProgressGraph& Graph() { return *graph_; }
    QMenu& EditMenu() { return *menuEdit_; }
    QWidget& Client() { return *client_; }

    // SearchHost.
    void SetStatusText(std::string_view text) override;
    void SetStatusColour(std::uint32_t colour) override;
    void RepaintStatus() override;
    void ClearWords() override;
    void AddWord(std::string_view line) override;
    void SetProgressScale(int units) override;
    void FillProgress(int x, std::uint32_t colour) override;
    void ClearProgress() override;
    void ShowSearchButton(bool shown) override;
    void ProcessEvents() override;
    std::int64_t NowMilliseconds() const override;
    // Tests drive the yields with their own clock; empty: the steady clock.
    std::function<std::int64_t()> clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createMenus();
    void fillInterests();
    void paintPending();
    // The latest status onto the label, where it differs.
    void applyStatus();
    // Enter in an input: the search, when the input holds text.
    void enterIn(const QString& text);

    Session& session_;
    HitGrid& hits_;
    HitOpeners openers_;
    InterestItems interests_;
    // The latest status and bar, painted at the yields.
    std::string statusText_;
    std::uint32_t statusColour_ = kSearchDarkRed;
    bool statusPending_ = false;
    // When the label last took the status (coarse clock, ms).
    static constexpr std::int64_t kStatusIntervalMs = 16;
    std::int64_t statusApplied_ = 0;
    // The label is marked for a paint that will apply the pending status.
    bool statusMarked_ = false;
    // Exit or close came while a search ran: the window goes after it.
    bool exitPending_ = false;

    QWidget* client_ = nullptr;
    QLineEdit* inputCallsign_ = nullptr;
    QLineEdit* inputName_ = nullptr;
    QLineEdit* inputStreet_ = nullptr;
    QLineEdit* inputCountry_ = nullptr;
    QLineEdit* inputCity_ = nullptr;
    QLineEdit* inputState_ = nullptr;
    QLineEdit* inputPostal_ = nullptr;
    QLineEdit* inputCounty_ = nullptr;
    QLineEdit* inputGridSquare_ = nullptr;
    QLineEdit* inputQSLMgr_ = nullptr;
    QLineEdit* inputIOTA_ = nullptr;
    QComboBox* inputClass_ = nullptr;
    QComboBox* inputMVCode_ = nullptr;
    QListWidget* listInterests_ = nullptr;
    QLabel* labelSelected_ = nullptr;
    QPushButton* buttonSearch_ = nullptr;
    QPushButton* buttonStop_ = nullptr;
    QPushButton* buttonReset_ = nullptr;
    QPushButton* buttonClose_ = nullptr;
    HitGridView* grid_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* labelWordOccurances_ = nullptr;
    QListWidget* listWords_ = nullptr;
    QLabel* labelHits_ = nullptr;
    ProgressGraph* graph_ = nullptr;
    QFrame* line1_ = nullptr;
    QLabel* labelHelp_ = nullptr;
    QMenu* menuEdit_ = nullptr;
};

}  // namespace wexonda
