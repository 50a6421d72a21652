// The world map window.
#include "wexonda/worldmap/ui/map_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include "platform/qt/qt_text.h"
#include "platform/twips.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/map_commands.h"
#include "wexonda/worldmap/ui/map_canvas.h"
#include "wexonda/worldmap/ui/press_label.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"

namespace wexonda {

namespace {

// The order of these values is the index into the command table in arrowButton, so the two must
// stay in step.
enum ArrowKind { kUp, kDown, kLeft, kRight, kPlus, kMinus };

// The buttons' 25 x 25 pictures.
QPixmap buttonPicture(int kind)
{
    QPixmap pixmap(25, 25);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath path;
    // kMinus, and any value that is not listed, draws only the horizontal bar.
    switch (kind) {
        case kUp: path.addPolygon(QPolygonF({{12.5, 5}, {20, 18}, {5, 18}})); break;
        case kDown: path.addPolygon(QPolygonF({{12.5, 20}, {20, 7}, {5, 7}})); break;
        case kLeft: path.addPolygon(QPolygonF({{5, 12.5}, {18, 5}, {18, 20}})); break;
        case kRight: path.addPolygon(QPolygonF({{20, 12.5}, {7, 5}, {7, 20}})); break;
        case kPlus:
            path.addRect(5, 11, 15, 3);
            path.addRect(11, 5, 3, 15);
            // With QPainterPath's default odd-even rule, the square where the two bars cross would
            // be left unfilled; winding fill keeps the centre of the plus solid.
            path.setFillRule(Qt::WindingFill);
            break;
        default: path.addRect(5, 11, 15, 3); break;
    }
    p.drawPath(path);
    return pixmap;
}

int twipsToPixels(int twips) { return platform::TwipsToPixels(twips); }
// Rounds to the nearest twip, so a pixel position converted back and forth can differ slightly
// from the stored twips.
int pixelsToTwips(int pixels) { return static_cast<int>(std::lround(pixels * platform::kTwipsPerPixel)); }

}  // namespace

// The view that was registered before this window is kept, so the destructor can put it back.
MapForm::MapForm(Session& session, QtMapSurface& surface, MapScreenSize screen, Commands commands, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      surface_(surface),
      previousView_(session.map.window),
      commands_(std::move(commands))
{
    setObjectName(QStringLiteral("MapForm"));
    setWindowTitle(QStringLiteral("Wexonda World Map"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* menuPrint = file->addAction(QStringLiteral("&Print Map"));
    menuPrint->setObjectName(QStringLiteral("MenuPrint"));
    QAction* menuChart = file->addAction(QStringLiteral("View Heading/Distance Chart from your QTH"));
    menuChart->setObjectName(QStringLiteral("MenuViewHeadDistChart"));
    menuExit_ = file->addAction(QStringLiteral("&Exit"));
    menuExit_->setObjectName(QStringLiteral("MenuExit"));
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    menuConfiguration_ = options->addAction(QStringLiteral("&Configuration"));
    menuConfiguration_->setObjectName(QStringLiteral("MenuConfiguration"));

    auto* client = new QWidget(this);
    setCentralWidget(client);

    auto* frame = new QFrame(client);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    // The 804 x 404 frame leaves a 2-pixel sunken border around the canvas, which is placed at (2,
    // 2).
    frame->setGeometry(8, 0, 804, 404);
    canvas_ = new MapCanvas(surface, frame);
    canvas_->move(2, 2);
    // The filter is what lets eventFilter see the canvas's Leave event and empty the read-out.
    canvas_->installEventFilter(this);
    // This listener is set after MapCanvas's constructor has set its own on the same surface; it
    // repaints the canvas and also brings the controls in line with the state.
    surface.SetRefreshListener([this]() {
        canvas_->update();
        SyncFromState();
    });

    // Below the map the rows are packed so that the read-out, the lowest,
    // stays inside the client area that the fixed window size leaves under
    // the menu bar.
    const int row1 = 408;
    auto* callCaption = new QLabel(QStringLiteral("Callsign:"), client);
    callCaption->setGeometry(8, row1 + 3, 56, 20);
    callInput_ = new QComboBox(client);
    callInput_->setObjectName(QStringLiteral("CallInput"));
    callInput_->setEditable(true);
    // NoInsert stops Enter from adding the typed text by itself; enterCall adds only the call that
    // MapCallInput_Enter returns, and allowing duplicates lets a repeated call appear again.
    callInput_->setInsertPolicy(QComboBox::NoInsert);
    callInput_->setDuplicatesEnabled(true);
    callInput_->setGeometry(66, row1 + 1, 110, 24);
    connect(callInput_->lineEdit(), &QLineEdit::returnPressed, this, [this]() { enterCall(); });

    comboCountry_ = new QComboBox(client);
    comboCountry_->setObjectName(QStringLiteral("ComboCountry"));
    comboCountry_->setGeometry(184, row1 + 1, 240, 24);
    comboCountry_->setMaxVisibleItems(20);
    // activated is emitted only when the user picks an item, so the index changes made by
    // SyncFromState do not run ComboCountry_Click.
    connect(comboCountry_, &QComboBox::activated, this, [this](int index) {
        ComboCountry_Click(session_, index);
        shown();
    });

    // Buttons 25 wide placed 27 apart leave 2-pixel gaps; the zoom pair starts further right at
    // 550.
    commandLeft_ = arrowButton(QStringLiteral("CommandLeft"), kLeft, 434, row1);
    commandUp_ = arrowButton(QStringLiteral("CommandUp"), kUp, 461, row1);
    commandDown_ = arrowButton(QStringLiteral("CommandDown"), kDown, 488, row1);
    commandRight_ = arrowButton(QStringLiteral("CommandRight"), kRight, 515, row1);
    commandZoomPlus_ = arrowButton(QStringLiteral("CommandZoomPlus"), kPlus, 550, row1);
    commandZoomMinus_ = arrowButton(QStringLiteral("CommandZoomMinus"), kMinus, 577, row1);

    labelZoomPercent_ = new QLabel(QStringLiteral("100%"), client);
    labelZoomPercent_->setObjectName(QStringLiteral("LabelZoomPercent"));
    labelZoomPercent_->setGeometry(608, row1 + 3, 60, 20);

    labelPrint_ = new PressLabel(QStringLiteral(" &Print"), client);
    labelPrint_->setObjectName(QStringLiteral("LabelPrint"));
    labelPrint_->setGeometry(676, row1 + 1, 60, 24);
    labelPrint_->SetCommand([this]() {
        if (commands_.print) commands_.print();
    });
    labelExit_ = new PressLabel(QStringLiteral(" E&xit"), client);
    labelExit_->setObjectName(QStringLiteral("LabelExit"));
    labelExit_->setGeometry(744, row1 + 1, 60, 24);
    // Unlike File > Exit, which only hides, this label also gives focus back to the main view's
    // call input.
    labelExit_->SetCommand([this]() {
        hide();
        session_.main.view->FocusCallInput();
    });

    const int row2 = 434;
    auto* instruction = new QLabel(QStringLiteral("Left-Click map to show path, Right-Click to re-center and zoom"), client);
    instruction->setGeometry(8, row2, 420, 16);
    labelLatLong_ = new QLabel(client);
    labelLatLong_->setObjectName(QStringLiteral("LabelLatLong"));
    labelLatLong_->setGeometry(8, row2 + 16, 800, 16);
    // A monospaced font keeps the read-out's columns in place as the numbers change.
    labelLatLong_->setFont(QFont(QStringLiteral("Liberation Mono"), 9));

    canvas_->SetMouseDown([this](int button, double x, double y) {
        Map_MouseDown(session_, button, x, y);
        shown();
    });
    // A move only rewrites the read-out; it neither redraws the map nor syncs the controls.
    canvas_->SetMouseMove([this](double x, double y) {
        labelLatLong_->setText(platform::ToQString(MapCursorReadout(session_, x, y)));
    });

    connect(menuPrint, &QAction::triggered, this, [this]() {
        if (commands_.print) commands_.print();
    });
    connect(menuChart, &QAction::triggered, this, [this]() {
        if (commands_.chart) commands_.chart();
    });
    connect(menuExit_, &QAction::triggered, this, [this]() { hide(); });
    connect(menuConfiguration_, &QAction::triggered, this, [this]() {
        if (commands_.showOptions) commands_.showOptions();
    });

    // The client area that, with a frame of 4 pixels and a title bar of 30,
    // gives the outer size of 823 x 524 pixels.
    setFixedSize(823 - 8, 524 - 34);

    // The load's place: the stored one, else centred.
    MapState& map = session_.map;
    // Only the first window computes a centred place; later windows reuse the stored twips.
    if (!map.placeSet) {
        CentredMapPlace(screen, map.placeLeft, map.placeTop);
        map.placeSet = true;
    }
    // SetPlace moves the window and writes the place back into the state with placeSet true.
    SetPlace(map.placeLeft, map.placeTop);
    // The window registers itself as the session's map view, and the destructor undoes this.
    session_.map.window = this;
    SyncFromState();
    // The load reads the capitals list right after creating the window.
    QTimer::singleShot(0, this, [this]() { SyncFromState(); });
}

// The canvas repaint is asked for directly, so the map shows even when the core's redraw never
// reaches Refresh and the listener.
void MapForm::shown()
{
    // A redraw without a home position does not refresh the surface.
    canvas_->update();
    SyncFromState();
}

MapForm::~MapForm()
{
    // The listener captures this, so it is cleared first to keep the surface from calling into a
    // destroyed window.
    surface_.SetRefreshListener({});
    session_.map.window = previousView_;
}

QPushButton* MapForm::arrowButton(const QString& name, int kind, int x, int y)
{
    auto* button = new QPushButton(centralWidget());
    button->setObjectName(name);
    button->setIcon(QIcon(buttonPicture(kind)));
    button->setIconSize(QSize(25, 25));
    button->setGeometry(x, y, 25, 25);
    button->setFlat(false);
    static const MapCommand commands[] = {MapCommand::Up, MapCommand::Down, MapCommand::Left,
                                          MapCommand::Right, MapCommand::ZoomPlus, MapCommand::ZoomMinus};
    // kind indexes the table in ArrowKind order; for example, kPlus (4) maps to
    // MapCommand::ZoomPlus.
    const MapCommand command = commands[kind];
    connect(button, &QPushButton::clicked, this, [this, command]() {
        MapCommand_Click(session_, command);
        shown();
    });
    return button;
}

void MapForm::Toggle()
{
    // The controls are synced before show() so the window first appears with the current state.
    if (isHidden()) {
        SyncFromState();
        show();
        raise();
        activateWindow();
    } else {
        hide();
    }
}

void MapForm::SyncFromState()
{
    const MapState& map = session_.map;
    // The list is rebuilt only when its item count differs from the state's list; the blocker
    // keeps the clear and refill from emitting signals to listeners.
    if (static_cast<std::size_t>(comboCountry_->count()) != map.countryItems.size()) {
        QSignalBlocker block(comboCountry_);
        comboCountry_->clear();
        for (const std::string& item : map.countryItems) comboCountry_->addItem(platform::ToQString(item));
    }
    // A countrySelection of -1 leaves the combo with no current item.
    if (comboCountry_->currentIndex() != map.countrySelection) {
        QSignalBlocker block(comboCountry_);
        comboCountry_->setCurrentIndex(map.countrySelection);
    }
    labelZoomPercent_->setText(platform::ToQString(map.LabelZoomPercent));
    commandUp_->setEnabled(map.buttons.CommandUp);
    commandDown_->setEnabled(map.buttons.CommandDown);
    commandLeft_->setEnabled(map.buttons.CommandLeft);
    commandRight_->setEnabled(map.buttons.CommandRight);
    commandZoomPlus_->setEnabled(map.buttons.CommandZoomPlus);
    commandZoomMinus_->setEnabled(map.buttons.CommandZoomMinus);
}

void MapForm::SetPlace(int left, int top)
{
    // placing_ makes moveEvent ignore this move, so the exact twips given are stored instead of
    // values rounded back from pixels.
    placing_ = true;
    move(twipsToPixels(left), twipsToPixels(top));
    placing_ = false;
    MapState& map = session_.map;
    map.placeLeft = left;
    map.placeTop = top;
    map.placeSet = true;
}

void MapForm::SetBusyPointer(bool busy)
{
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void MapForm::enterCall()
{
    // An empty optional is treated as a blank entry: nothing is added and the typed text stays in
    // the box.
    const std::optional<std::string> call = MapCallInput_Enter(session_, platform::FromQString(callInput_->currentText()));
    // A blank Enter leaves the box as typed.
    if (call) {
        callInput_->addItem(platform::ToQString(*call));
        callInput_->setEditText(QString());
    }
    shown();
}

void MapForm::closeEvent(QCloseEvent* event)
{
    // Like File > Exit: the window is only ever hidden.
    event->ignore();
    hide();
}

void MapForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moves made by SetPlace are skipped; a user drag stores the new position in twips.
    if (placing_) return;
    MapState& map = session_.map;
    map.placeLeft = pixelsToTwips(pos().x());
    map.placeTop = pixelsToTwips(pos().y());
    map.placeSet = true;
}

bool MapForm::eventFilter(QObject* watched, QEvent* event)
{
    // Outside the map the read-out is emptied.
    if (watched == canvas_ && event->type() == QEvent::Leave) labelLatLong_->clear();
    // The event always goes on to the base class, so the filter never swallows anything.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace wexonda
