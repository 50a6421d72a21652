// The field-search window.
#include "wexonda/fieldsearch/ui/form_field_search.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "platform/coarse_clock.h"
#include "platform/number_text.h"
#include "platform/qt/qt_text.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "wexonda/fieldsearch/field_search.h"
#include "wexonda/fieldsearch/field_search_layout.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/ui/hit_grid_view.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Name of the widget property that holds an input's SearchKeys kind as an int; eventFilter filters
// typed characters only on line edits that carry it, so a widget without it takes any key.
constexpr char kKeysProperty[] = "searchKeys";
// MenuCopyAll_Click copies at most this many hit rows; its message to the user spells the same
// limit out as "2,000".
constexpr int kMaxCopiedLines = 2000;

// Design places (pixels of the inner area); the resize table moves the
// controls below the inputs.
constexpr int kRowTop = 8;
// Rows are 26 pixels apart and 21 high, so neighbouring inputs leave a 5-pixel gap; the place
// lambda in createControls multiplies the row index by this step.
constexpr int kRowStep = 26;
constexpr int kRowHeight = 21;

// The stored window place is in twips; these two convert between it and the pixels Qt uses, in
// ApplyPlace, StorePlace and CenterForm.
int twipsToPixels(double twips) { return platform::TwipsToPixels(twips); }
double pixelsToTwips(int pixels) { return pixels * platform::kTwipsPerPixel; }

// The bytes a typed text stands for; false when one of its characters has
// no place in the inputs (outside Windows-1252's 0-127 and 181-255).
bool typedBytes(const QString& text, std::string& bytes)
{
    // Each UTF-16 unit becomes one byte when it is below 0x80 or from 0xB5 to 0xFF, for example
    // "é" (0xE9) passes and "€" (0x20AC) fails; on failure bytes may already hold the earlier
    // characters, which the caller drops by swallowing the key.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80 || (c >= 0xB5 && c <= 0xFF)) {
            bytes.push_back(static_cast<char>(c));
        } else {
            return false;
        }
    }
    return true;
}

// A line of the copy commands: each visible cell trimmed, quoted and
// followed by ", ".
std::string copyLine(const HitGrid& grid, int row)
{
    std::string line;
    // Columns 0 through Cols() - 2 are copied, so the last column stays out: with 5 columns,
    // columns 0 to 3 give a line like "A", "B", "C", "D", with its trailing separator.
    for (int c = 0; c <= grid.Cols() - 2; ++c) {
        line += '"';
        line += platform::TrimBlanks(grid.Cell(row, c));
        line += "\", ";
    }
    return line;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Return in the inputs is handled by eventFilter, which starts the search, so no button takes
    // the default role.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// ProgressGraph

void ProgressGraph::SetScale(int units) { scale_ = std::max(units, 1); }

// Only records the value, clamped into 0..scale_; the widget is repainted when paintPending calls
// update, not here.
void ProgressGraph::Fill(int x, std::uint32_t colour)
{
    filled_ = std::clamp(x, 0, scale_);
    colour_ = colour;
}

void ProgressGraph::Clear()
{
    filled_ = 0;
    update();
}

void ProgressGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (filled_ <= 0) return;
    // The product is taken in long long so a large unit count times the width cannot overflow int;
    // for example 50 of 200 units on a 340-pixel bar fills 85 pixels. SetScale keeps scale_ at 1
    // or more, so the division never divides by zero.
    const int x = static_cast<int>(static_cast<long long>(filled_) * width() / scale_);
    painter.fillRect(QRect(0, 0, x, height()), SettingColour(colour_, Qt::red));
}

// FormFieldSearch

FormFieldSearch::FormFieldSearch(Session& session, HitGrid& grid, HitOpeners openers, QWidget* parent)
    : QMainWindow(parent), session_(session), hits_(grid), openers_(std::move(openers))
{
    // Controls come first because InitializeGrid and fillInterests below need grid_ and
    // listInterests_; the menus are made after the controls, and the grid's menuRequested handler
    // uses menuEdit_ only when it fires.
    setObjectName(QStringLiteral("FormFieldSearch"));
    setWindowTitle(QStringLiteral("Wexonda Advanced Field Search"));
    createControls();
    createMenus();
    // The menu bar's height is added to the minimum height so that the bar does not take its
    // height out of the area holding the inputs and the grid.
    resize(kFieldSearchMinWidth, kFieldSearchMinHeight + menuBar()->sizeHint().height());

    // Form_Load
    for (const char* item : {"", "USA Extra", "USA Advanced", "USA General", "USA Tech. Plus", "USA Technician",
                             "USA Novice"}) {
        // The empty first item lets the class stay unset, which BuildSearch sees as no class
        // entered.
        inputClass_->addItem(QString::fromLatin1(item));
    }
    for (const char* item : {"", "Club", "Military", "RACES", "Vanity", "Silent Key"}) {
        inputMVCode_->addItem(QString::fromLatin1(item));
    }
    // Reads the interest table through LoadInterests, which may first run the drive search and
    // write log lines.
    fillInterests();
    WriteLog(session_, "About to initialize grid");
    InitializeGrid();
    WriteLog(session_, "Initialized Grid");
}

FormFieldSearch::~FormFieldSearch() = default;

void FormFieldSearch::createControls()
{
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    // Resize events of the central area reach eventFilter, which runs Form_Resize to move the
    // controls below the inputs.
    client_->installEventFilter(this);

    struct Input {
        QLineEdit** edit;
        const char* name;
        const char* labelName;
        const char* caption;
        const char* labelHint;
        const char* inputHint;
        SearchKeys keys;
    };
    const char* callHint = "Callsign, wildcard only.  For example, N1B* finds N1BA, N1BQZ, etc.";
    const char* nameHint =
        "First and/or last name, any order.  Only enter full first names; ie Robert instead of Bob.";
    const char* stateHint = "Use the 2 letter US state abbreviation; ie VA for Virginia";
    const Input inputs[] = {
        {&inputCallsign_, "InputCallsign", "Label1", "Callsign", callHint, callHint, SearchKeys::Callsign},
        {&inputName_, "InputName", "NameLabel", "Name", nameHint, nameHint, SearchKeys::Words},
        {&inputStreet_, "InputStreet", "StreetLabel", "Street ",
         "Enter any non-numeric part of the street address, try to avoid words like Road that could be "
         "abbreviated.",
         "Enter any part of the street address, try to avoid possibly abbreviated words like Rd. or Road.",
         SearchKeys::Street},
        {&inputCountry_, "InputCountry", "CountryLabel", "Country", "Note: Country, not US county",
         "Note: Country, not US county", SearchKeys::Words},
        {&inputCity_, "InputCity", "CityLabel", "City", nullptr, nullptr, SearchKeys::Words},
        {&inputState_, "InputState", "StateLabel", "State", stateHint, stateHint, SearchKeys::Words},
        {&inputPostal_, "InputPostal", "PostalLabel", "ZIP Code", nullptr, nullptr, SearchKeys::Words},
        {&inputCounty_, "InputCounty", "CountyLabel", "County", "USA County Name", "USA County Name",
         SearchKeys::Words},
        {&inputGridSquare_, "InputGridSquare", "LabelGrid", "Grid Sq.", "4 digit grid square (example: FM25)",
         "4 digit grid square (example: FM25)", SearchKeys::Words},
        {&inputQSLMgr_, "InputQSLMgr", "LabelQSL", "QSL Mgr", "QSL Manager callsign", "QSL Manager callsign",
         SearchKeys::Callsign},
        {&inputIOTA_, "InputIOTA", "LabelIOTA", "IOTA", "Enter in the form:  NA 083", "Enter in the form: NA 083",
         SearchKeys::Words},
    };
    // Two columns of inputs: seven on the left, the rest and the two pick
    // lists on the right.
    int index = 0;
    // Indices 0-6 go in the left column (label at x 8, 60 wide; input at x 70, 120 wide), later
    // ones in the right column (label at x 198, 56 wide; input at x 256, 92 wide). For example
    // index 9, QSL Mgr, is row 2 of the right column: input at (256, 60). Labels sit 3 pixels
    // lower and 3 shorter to line up with the input's text.
    auto place = [](int i, bool label) {
        const int column = i < 7 ? 0 : 1;
        const int row = i < 7 ? i : i - 7;
        const int left = column == 0 ? 8 : 198;
        const int labelWidth = column == 0 ? 60 : 56;
        const int inputWidth = column == 0 ? 120 : 92;
        return label ? QRect(left, kRowTop + row * kRowStep + 3, labelWidth, kRowHeight - 3)
                     : QRect(left + labelWidth + 2, kRowTop + row * kRowStep, inputWidth, kRowHeight);
    };
    for (const Input& in : inputs) {
        QLabel* label = makeLabel(client_, in.labelName, QString::fromLatin1(in.caption), place(index, true));
        auto* edit = new QLineEdit(client_);
        edit->setObjectName(QString::fromLatin1(in.name));
        edit->setGeometry(place(index, false));
        // Stored as an int; eventFilter casts it back to SearchKeys to pick the rule for each
        // typed byte.
        edit->setProperty(kKeysProperty, static_cast<int>(in.keys));
        // Key presses on this edit reach eventFilter first, which starts the search on Return and
        // swallows characters the input's kind does not keep.
        edit->installEventFilter(this);
        if (in.labelHint) label->setToolTip(QString::fromLatin1(in.labelHint));
        if (in.inputHint) edit->setToolTip(QString::fromLatin1(in.inputHint));
        *in.edit = edit;
        ++index;
    }
    auto makeCombo = [&](QComboBox*& combo, const char* name, const char* labelName, const char* caption,
                         const char* labelHint, const char* inputHint) {
        QLabel* label = makeLabel(client_, labelName, QString::fromLatin1(caption), place(index, true));
        combo = new QComboBox(client_);
        combo->setObjectName(QString::fromLatin1(name));
        // The editable combo's own line edit carries the key filter, with the Words rule, so typed
        // class and type text is filtered like the other word inputs.
        combo->setEditable(true);
        // Typed text stays typed text; the list keeps its items.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Without a completer, typed text is not completed to a list item, so a typed "E" stays
        // "E".
        combo->setCompleter(nullptr);
        combo->setGeometry(place(index, false));
        combo->lineEdit()->setProperty(kKeysProperty, static_cast<int>(SearchKeys::Words));
        combo->lineEdit()->installEventFilter(this);
        label->setToolTip(QString::fromLatin1(labelHint));
        if (inputHint) combo->setToolTip(QString::fromLatin1(inputHint));
        ++index;
    };
    makeCombo(inputClass_, "InputClass", "ClassLabel", "Class",
              "E, A, G, P, T, or N for US classes, or pick from dropdown list",
              "Single letters for US classes, or pick from dropdown list");
    makeCombo(inputMVCode_, "InputMVCode", "RecordTypeLabel", "Type", "Pick from pulldown list", nullptr);

    QLabel* interests = makeLabel(client_, "InterestsLabel", QStringLiteral("Interests"), QRect(358, 8, 144, 17));
    interests->setToolTip(QStringLiteral("Click to pick from list"));
    listInterests_ = new QListWidget(client_);
    listInterests_->setObjectName(QStringLiteral("ListInterests"));
    // Several interests can be picked; each change of selection updates the "items selected" count
    // through ListInterests_Click.
    listInterests_->setSelectionMode(QAbstractItemView::MultiSelection);
    listInterests_->setGeometry(358, 27, 144, 170);
    connect(listInterests_, &QListWidget::itemSelectionChanged, this, [this]() { ListInterests_Click(); });
    labelSelected_ = makeLabel(client_, "LabelSelected", QStringLiteral("0 items selected"), QRect(358, 201, 144, 17));

    const QRect first(510, 8, 82, 25);
    buttonSearch_ = makeButton(client_, "ButtonSearch", QStringLiteral("&Search"), first);
    // Stop takes the same place as Search and stays hidden until ShowSearchButton(false) swaps
    // them during a search.
    buttonStop_ = makeButton(client_, "ButtonStop", QStringLiteral("&Stop"), first);
    buttonStop_->hide();
    buttonReset_ = makeButton(client_, "ButtonReset", QStringLiteral("&Reset Fields"), first.translated(0, 33));
    buttonClose_ = makeButton(client_, "ButtonClose", QStringLiteral("&Back"), first.translated(0, 66));
    connect(buttonSearch_, &QPushButton::clicked, this, [this]() { ButtonSearch_Click(); });
    connect(buttonStop_, &QPushButton::clicked, this, [this]() { ButtonStop_Click(); });
    connect(buttonReset_, &QPushButton::clicked, this, [this]() { ButtonReset_Click(); });
    connect(buttonClose_, &QPushButton::clicked, this, [this]() { ButtonClose_Click(); });

    label2_ = makeLabel(client_, "Label2", QStringLiteral("Matching Records"), QRect(8, 266, 160, 17));
    // A mouse release on this label is caught by eventFilter and shows the Label2_Click message.
    label2_->installEventFilter(this);
    labelWordOccurances_ =
        makeLabel(client_, "LabelWordOccurances", QStringLiteral("Word Occurances"), QRect(474, 266, 120, 17));
    grid_ = new HitGridView(hits_, client_);
    // Activating a row opens the current hit through openers_, unless a search is running or no
    // data row is current.
    connect(grid_, &HitGridView::rowActivated, this, [this]() { VSFlexGrid1_DblClick(); });
    connect(grid_, &HitGridView::menuRequested, this, [this](const QPoint& at) { menuEdit_->popup(at); });
    listWords_ = new QListWidget(client_);
    listWords_->setObjectName(QStringLiteral("ListWords"));
    listWords_->setSelectionMode(QAbstractItemView::NoSelection);
    // Starts empty; the status text and colour reach it through applyStatus, which eventFilter
    // also runs on each paint of this label.
    labelHits_ = makeLabel(client_, "LabelHits", QString(), QRect(8, 368, 240, 17));
    labelHits_->installEventFilter(this);
    graph_ = new ProgressGraph(client_);
    graph_->setObjectName(QStringLiteral("PictureGraph"));
    graph_->setGeometry(249, 367, 340, 17);
    line1_ = new QFrame(client_);
    line1_->setObjectName(QStringLiteral("Line1"));
    line1_->setFrameShape(QFrame::HLine);
    line1_->setFrameShadow(QFrame::Sunken);
    line1_->setGeometry(8, 388, 592, 2);
    labelHelp_ = makeLabel(client_, "LabelHelp",
                           QStringLiteral("Enter the word(s) to search for in the appropriate field(s).  Do not use "
                                          "abbreviations, except in State and Street.  When in doubt, only include "
                                          "words you're sure of."),
                           QRect(8, 395, 584, 32));
    labelHelp_->setWordWrap(true);

    // Tab order as the inputs stand, then the buttons and the grid.
    QWidget* order[] = {inputCallsign_, inputName_,   inputStreet_, inputCountry_, inputCity_,
                        inputState_,    inputPostal_, inputCounty_, inputGridSquare_, inputQSLMgr_,
                        inputIOTA_,     inputClass_,  inputMVCode_, listInterests_, buttonSearch_,
                        buttonStop_,    buttonReset_, buttonClose_, grid_,         listWords_};
    // Qt's tab order is set pairwise, each widget pointing to the next in the array.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void FormFieldSearch::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction* print = file->addAction(QStringLiteral("&Print Field Search Results"));
    print->setObjectName(QStringLiteral("MenuPrintSearchResults"));
    connect(print, &QAction::triggered, this, [this]() { MenuPrintSearchResults_Click(); });
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("MenuExit"));
    connect(exit, &QAction::triggered, this, [this]() { MenuExit_Click(); });

    menuEdit_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    menuEdit_->setObjectName(QStringLiteral("MenuEdit"));
    QAction* single = menuEdit_->addAction(QStringLiteral("Copy Single Record"));
    single->setObjectName(QStringLiteral("MenuCopySingle"));
    connect(single, &QAction::triggered, this, [this]() { MenuCopySingle_Click(); });
    QAction* all = menuEdit_->addAction(QStringLiteral("Copy All Search Results"));
    all->setObjectName(QStringLiteral("MenuCopyAll"));
    connect(all, &QAction::triggered, this, [this]() { MenuCopyAll_Click(); });
}

void FormFieldSearch::fillInterests()
{
    interests_.clear();
    LoadInterests(session_, interests_);
    // Clearing and refilling would fire itemSelectionChanged for each change; the blocker keeps
    // ListInterests_Click from running meanwhile, so the count label is not touched here.
    const QSignalBlocker block(listInterests_);
    listInterests_->clear();
    for (const std::string& item : interests_) {
        // The code after the TABs stays out of sight.
        const std::string_view shown = std::string_view(item).substr(0, item.find('\t'));
        listInterests_->addItem(platform::ToQString(shown));
    }
}

SearchInputs FormFieldSearch::Inputs() const
{
    SearchInputs in;
    auto text = [](const QLineEdit* edit) { return platform::FromQString(edit->text()); };
    in.InputCallsign = text(inputCallsign_);
    in.InputClass = platform::FromQString(inputClass_->currentText());
    in.InputMVCode = platform::FromQString(inputMVCode_->currentText());
    in.InputName = text(inputName_);
    in.InputStreet = text(inputStreet_);
    in.InputCountry = text(inputCountry_);
    in.InputCity = text(inputCity_);
    in.InputState = text(inputState_);
    in.InputPostal = text(inputPostal_);
    in.InputCounty = text(inputCounty_);
    in.InputGridSquare = text(inputGridSquare_);
    in.InputQSLMgr = text(inputQSLMgr_);
    in.InputIOTA = text(inputIOTA_);
    // The full items, codes included, go to BuildSearch; selection is matched by index, and the
    // loop stops at the shorter of the two lists, leaving any later flags false.
    in.ListInterests = interests_;
    in.ListInterestsSelected.assign(interests_.size(), false);
    for (int i = 0; i < listInterests_->count() && static_cast<std::size_t>(i) < interests_.size(); ++i) {
        in.ListInterestsSelected[static_cast<std::size_t>(i)] = listInterests_->item(i)->isSelected();
    }
    return in;
}

void FormFieldSearch::ButtonSearch_Click()
{
    // A search already running (its yields serve this click) starts nothing.
    if (session_.fieldSearch.running) return;
    setCursor(Qt::WaitCursor);
    // Runs the whole search synchronously with this window as its SearchHost; the inputs are read
    // once, before it starts.
    const SearchCommandResult result = SearchCommand(session_, *this, hits_, Inputs());
    // The grid model is brought in line with the final rows and the last status is painted, since
    // the final steps need not have reached a yield.
    grid_->Model().Sync();
    paintPending();
    unsetCursor();
    // When nothing was entered, focus moves to the class input so the user can start typing.
    if (result.start == SearchStart::NothingEntered) inputClass_->setFocus();
    // A close requested during the search was put off by closeEvent; now that the search has
    // returned, the window closes.
    if (exitPending_) {
        exitPending_ = false;
        close();
    }
}

void FormFieldSearch::ButtonStop_Click()
{
    // Search is shown again at once; the search itself reads stopRequested from the session.
    ShowSearchButton(true);
    session_.fieldSearch.stopRequested = true;
}

void FormFieldSearch::ButtonReset_Click()
{
    // inputCallsign_ is not in this list, so its text stays after a reset; the two combos are
    // cleared below through setEditText.
    for (QLineEdit* edit : {inputName_, inputStreet_, inputCity_, inputState_, inputPostal_, inputCounty_,
                            inputCountry_, inputQSLMgr_, inputGridSquare_, inputIOTA_}) {
        edit->clear();
    }
    inputClass_->setEditText(QString());
    labelSelected_->setText(QStringLiteral("0 items selected"));
    {
        const QSignalBlocker block(listInterests_);
        // The list is cleared with signals blocked, then fillInterests reads the table again,
        // which also drops every selection.
        listInterests_->clear();
    }
    inputMVCode_->setEditText(QString());
    // The stored status text is emptied and the label cleared directly, so a later applyStatus has
    // nothing old to bring back.
    statusText_.clear();
    labelHits_->clear();
    InitializeGrid();
    fillInterests();
    inputClass_->setFocus();
}

void FormFieldSearch::ButtonClose_Click()
{
    // Back is refused with a beep while a search runs, because the search still uses this window
    // as its host.
    if (session_.fieldSearch.running) {
        session_.services.prompts.Beep();
        return;
    }
    if (openers_.back) openers_.back();
}

void FormFieldSearch::Label2_Click()
{
    session_.services.prompts.Message(
        "Enter any part of the street address except numbers.  Sometimes the entire address will be in this "
        "field, including city and postal code.");
}

void FormFieldSearch::ListInterests_Click()
{
    // For example three picked interests give "3 items selected", the number formatted by
    // GeneralNumberText.
    const auto selected = static_cast<int>(listInterests_->selectedItems().size());
    labelSelected_->setText(platform::ToQString(platform::GeneralNumberText(selected) + " items selected"));
}

void FormFieldSearch::MenuCopyAll_Click()
{
    // The pointer comes back however the command ends.
    struct BusyPointer {
        BusyPointer() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
        ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
        BusyPointer(const BusyPointer&) = delete;
        BusyPointer& operator=(const BusyPointer&) = delete;
    } busy;
    // Row 0 is not counted: a grid of 11 rows gives 10 hits, copied as rows 1 to 10.
    const int hits = hits_.Rows() - 1;
    if (hits < 1) {
        session_.services.prompts.Message("No field search results found to copy.");
        return;
    }
    std::string text;
    // For example 2,500 hits copy rows 1 to 2,000 and then show the message below.
    const int lines = std::min(hits, kMaxCopiedLines);
    for (int r = 1; r <= lines; ++r) {
        // Rows a search yielding meanwhile took away are not copied.
        if (r > hits_.Rows() - 1) break;
        text += copyLine(hits_, r);
        text += "\r\n";
        // Yields at most once per kYieldIntervalMs, so a long copy keeps the window responsive
        // without spending its time in the event loop.
        YieldPoint();
    }
    // Lines end in CR LF, the last one included.
    session_.main.view->SetClipboardText(text);
    if (hits > kMaxCopiedLines) {
        session_.services.prompts.Message("Too many records to copy to clipboard, only first 2,000 copied.");
    }
}

void FormFieldSearch::MenuCopySingle_Click() { session_.main.view->SetClipboardText(copyLine(hits_, hits_.Row())); }

void FormFieldSearch::MenuExit_Click() { close(); }

void FormFieldSearch::MenuPrintSearchResults_Click() { session_.main.windows->PrintSearchResults(); }

void FormFieldSearch::VSFlexGrid1_DblClick()
{
    // Nothing opens while a search runs or while no data row (row 1 or later) is current.
    if (session_.fieldSearch.running || hits_.Row() < 1) return;
    if (openers_.openCurrent) openers_.openCurrent();
}

void FormFieldSearch::InitializeGrid() { grid_->InitializeGrid(); }

void FormFieldSearch::Form_Resize()
{
    // A minimized window has no useful size, so the controls keep their places.
    if (isMinimized()) return;
    const int w = client_->width();
    const int h = client_->height();
    // When PlaceFieldSearch gives no placement, the window is grown to GrownFieldSearchSize
    // instead; that resize of client_ comes back here through eventFilter with the new size.
    const std::optional<FieldSearchPlacement> p = PlaceFieldSearch(w, h);
    if (!p) {
        const OuterSize grown = GrownFieldSearchSize({width(), height()}, {w, h});
        resize(grown.width, grown.height);
        return;
    }
    // Heights are clamped at 0 so a placement with a negative height cannot be passed to Qt as a
    // geometry.
    grid_->setGeometry(p->grid.left, p->grid.top, p->grid.width, std::max(p->grid.height, 0));
    labelWordOccurances_->move(p->wordHeadingLeft, labelWordOccurances_->y());
    listWords_->setGeometry(p->words.left, p->words.top, p->words.width, std::max(p->words.height, 0));
    labelHits_->move(p->statusLeft, p->statusTop);
    graph_->move(p->graphLeft, p->graphTop);
    labelHelp_->move(p->helpLeft, p->helpTop);
    // The rule keeps its left edge and its height; only its y and width change, the width reaching
    // from its left edge to ruleRight and never below 0.
    line1_->setGeometry(line1_->x(), p->ruleY, std::max(p->ruleRight - line1_->x(), 0), line1_->height());
}

void FormFieldSearch::ApplyPlace(const Settings& settings)
{
    // Each stored value counts only when positive; for example a stored width with a height of 0
    // changes the width and keeps the current height.
    if (settings.WidthField > 0 || settings.HeightField > 0) {
        const int w = settings.WidthField > 0 ? twipsToPixels(settings.WidthField) : width();
        const int h = settings.HeightField > 0 ? twipsToPixels(settings.HeightField) : height();
        // At least 1 pixel each way, whatever the stored twips convert to.
        resize(std::max(w, 1), std::max(h, 1));
    }
    if (settings.TopField > 0 || settings.LeftField > 0) {
        move(settings.LeftField > 0 ? twipsToPixels(settings.LeftField) : x(),
             settings.TopField > 0 ? twipsToPixels(settings.TopField) : y());
    }
}

void FormFieldSearch::StorePlace(Settings& settings) const
{
    // The place of a minimized window is not stored, so the settings keep the last normal place.
    if (isMinimized()) return;
    settings.TopField = pixelsToTwips(y());
    settings.LeftField = pixelsToTwips(x());
    settings.WidthField = pixelsToTwips(width());
    settings.HeightField = pixelsToTwips(height());
}

void FormFieldSearch::CenterForm(Settings& settings)
{
    // With no primary screen the window stays where it is, but its place is still written to the
    // settings.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    settings.TopField = pixelsToTwips(y());
    settings.LeftField = pixelsToTwips(x());
}

// SearchHost

void FormFieldSearch::SetStatusText(std::string_view text)
{
    // Only recorded; the label changes in applyStatus, reached through RepaintStatus, a yield, a
    // paint of the label or the end of a search.
    statusText_ = text;
    statusPending_ = true;
}

void FormFieldSearch::SetStatusColour(std::uint32_t colour)
{
    statusColour_ = colour;
    statusPending_ = true;
}

void FormFieldSearch::RepaintStatus()
{
    // A wildcard scan asks for a repaint at every matching word, far more
    // often than a screen shows: the label takes the latest status at most
    // once per kStatusIntervalMs here, and at every yield and every paint of
    // the label in any case, so what is shown is always the latest. Marking
    // the label for a paint costs a good part of a scan's step, so a status
    // held back marks it once until it is applied: enough for an event loop
    // that is not a yield (a message box's) to paint the latest.
    if (!statusPending_) return;
    // When kStatusIntervalMs has passed since the label last took a status, it takes the latest
    // one now; otherwise a paint is requested once, and that paint applies the status through
    // eventFilter.
    if (platform::CoarseMilliseconds() - statusApplied_ >= kStatusIntervalMs) {
        paintPending();
    } else if (!statusMarked_) {
        statusMarked_ = true;
        labelHits_->update();
    }
}

void FormFieldSearch::ClearWords() { listWords_->clear(); }

void FormFieldSearch::AddWord(std::string_view line) { listWords_->addItem(platform::ToQString(line)); }

void FormFieldSearch::SetProgressScale(int units) { graph_->SetScale(units); }

void FormFieldSearch::FillProgress(int x, std::uint32_t colour) { graph_->Fill(x, colour); }

void FormFieldSearch::ClearProgress() { graph_->Clear(); }

void FormFieldSearch::ShowSearchButton(bool shown)
{
    buttonSearch_->setVisible(shown);
    buttonStop_->setVisible(!shown);
}

void FormFieldSearch::ProcessEvents()
{
    // The model is synced and pending status painted before events run, so the paints done in this
    // yield show the latest rows and status.
    grid_->Model().Sync();
    paintPending();
    QCoreApplication::processEvents();
}

std::int64_t FormFieldSearch::NowMilliseconds() const
{
    // The scans ask at every index entry; the exact clock would cost a good
    // part of a scan, and the yields need only milliseconds.
    return clock ? clock() : platform::CoarseMilliseconds();
}

void FormFieldSearch::paintPending()
{
    // The bar is repainted from its recorded fill, then the status is applied if one is pending.
    graph_->update();
    applyStatus();
}

void FormFieldSearch::applyStatus()
{
    if (!statusPending_) return;
    // The flags are cleared first, so a paint of the label that reaches applyStatus again finds
    // nothing pending.
    statusPending_ = false;
    statusMarked_ = false;
    statusApplied_ = platform::CoarseMilliseconds();
    // Setting either one lays out and repaints the label: only a change does.
    const QString text = platform::ToQString(statusText_);
    // Text and palette are compared first, because setting them lays out and repaints the label
    // even when nothing changed.
    if (labelHits_->text() != text) labelHits_->setText(text);
    const QColor colour = SettingColour(statusColour_, Qt::black);
    if (labelHits_->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = labelHits_->palette();
        palette.setColor(QPalette::WindowText, colour);
        labelHits_->setPalette(palette);
    }
}

void FormFieldSearch::enterIn(const QString& text)
{
    // Return in an empty or blank input, or during a search, does nothing; only the input where
    // Return was pressed is checked, but the search reads every input.
    if (text.trimmed().isEmpty() || session_.fieldSearch.running) return;
    ButtonSearch_Click();
}

bool FormFieldSearch::eventFilter(QObject* watched, QEvent* event)
{
    // The event passes on after the controls are placed, so Qt still handles the resize itself.
    if (watched == client_ && event->type() == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    // A paint between two applications (a message box's own event loop)
    // shows the latest status too.
    if (watched == labelHits_ && event->type() == QEvent::Paint) {
        applyStatus();
        return false;
    }
    if (watched == label2_ && event->type() == QEvent::MouseButtonRelease) {
        Label2_Click();
        // Returning true consumes the release, so the label does nothing else with it.
        return true;
    }
    // Events other than key presses go to QMainWindow's filter, and so do key presses on widgets
    // that are not filtered inputs.
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    const QVariant keys = watched->property(kKeysProperty);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only line edits carrying kKeysProperty are filtered: the plain inputs and the combos' line
    // edits.
    if (!keys.isValid() || edit == nullptr) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        enterIn(edit->text());
        return true;
    }
    // Shortcuts, Backspace and the navigation keys pass.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    // Keys giving no text or a control character (Backspace, Tab, DEL) pass to the edit.
    if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() == 0x7F) return false;
    std::string bytes;
    // A character with no byte in the inputs' range is swallowed.
    if (!typedBytes(text, bytes)) return true;
    const auto kind = static_cast<SearchKeys>(keys.toInt());
    for (const char c : bytes) {
        // One byte this input's kind does not keep swallows the whole key press, so a
        // multi-character key text is taken entirely or not at all.
        if (!KeepsKey(kind, static_cast<unsigned char>(c))) return true;
    }
    return false;
}

void FormFieldSearch::closeEvent(QCloseEvent* event)
{
    // The close is put off while a search runs: ButtonSearch_Click closes the window once
    // SearchCommand returns.
    if (session_.fieldSearch.running) {
        // The window goes once the search has returned: deleting it now
        // would pull it from under its own handler.
        session_.fieldSearch.stopRequested = true;
        exitPending_ = true;
        event->ignore();
        return;
    }
    // The hits are dropped and the model synced before the close goes on; unloaded runs last,
    // after the event is accepted.
    hits_.Clear();
    grid_->Model().Sync();
    event->accept();
    if (unloaded) unloaded();
}

}  // namespace wexonda
