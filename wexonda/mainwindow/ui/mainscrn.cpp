// The main window: its controls with their design look, the placement on
// resize, the menus, and the events handed to the main window's core.
#include "wexonda/mainwindow/ui/mainscrn.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QPushButton>
#include <QtGlobal>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/lookup/ui/picture_box_widget.h"
#include "wexonda/mainwindow/callsign_entry.h"
#include "wexonda/mainwindow/commands.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/mainwindow/main_layout.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/mainwindow/ui/control_factory.h"
#include "wexonda/mainwindow/ui/picture_viewer_openers.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/photo_viewer_layout.h"
#include "wexonda/windows/ui/form_view_full_photo.h"

namespace wexonda {

namespace {

// Colours are held as 0x00BBGGRR values, so the red byte is the lowest one: kRed is 0x0000FF and
// kNavy, 0x800000, carries only blue. colour() turns them into QColor through SettingColour.
constexpr std::uint32_t kWindowBack = 0xFFFF80;   // light cyan
constexpr std::uint32_t kDisplayBack = 0xFF0000;  // blue
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kNavy = 0x800000;
constexpr std::uint32_t kSilver = 0xC0C0C0;
// The client area of the design in pixels. The constructor adds the menu bar's height to 425, so
// the area below the menus starts at 590 by 425.
constexpr double kDesignClientWidth = 590;
constexpr double kDesignClientHeight = 425;
constexpr const char* kNoticeText = "Wexonda Lookup";

QColor colour(std::uint32_t value) { return SettingColour(value, Qt::black); }

// Paints the Window role of one widget. setAutoFillBackground is needed because a child QWidget or
// QLabel does not fill its own background by default, so without it the palette colour would never
// show.
void setBackground(QWidget* widget, std::uint32_t value)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour(value));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Sets both roles: labels draw their text with WindowText, while editable and view widgets use
// Text.
void setTextColour(QWidget* widget, std::uint32_t value)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour(value));
    palette.setColor(QPalette::Text, colour(value));
    widget->setPalette(palette);
}

// Each button gets an object name, its caption with an & mnemonic, and its font. autoDefault is
// switched off so that no button becomes a default button that Enter would press.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QFont& font)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}

// A world outline in 95 x 48 pixels: the graticule every 30 degrees and the
// continents drawn roughly, enough to tell what a click on it opens.
QImage worldPicture()
{
    // The lambda maps longitude -180..180 onto x 0..95 and latitude 90..-90 onto y 0..48. For
    // example, (0, 0) lands at (47.5, 24) and (-180, 90) lands at the top-left corner.
    constexpr int kWidth = 95;
    constexpr int kHeight = 48;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(QColor(150, 200, 255));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    auto at = [](double longitude, double latitude) {
        return QPointF((longitude + 180) / 360 * kWidth, (90 - latitude) / 180 * kHeight);
    };
    // A pen width of 0 draws cosmetic one-pixel lines. The loops give meridians at -150..150 and
    // parallels at -60..60, and leave out the image edges.
    painter.setPen(QPen(QColor(110, 160, 220), 0));
    for (int longitude = -150; longitude < 180; longitude += 30) painter.drawLine(at(longitude, 90), at(longitude, -90));
    for (int latitude = -60; latitude < 90; latitude += 30) painter.drawLine(at(-180, latitude), at(180, latitude));

    const std::initializer_list<std::initializer_list<std::pair<double, double>>> continents = {
        {{-165, 65}, {-140, 70}, {-95, 72}, {-75, 62}, {-55, 50}, {-80, 25}, {-97, 18}, {-105, 20}, {-125, 40}, {-125, 50}, {-165, 60}},
        {{-80, 10}, {-60, 10}, {-35, -7}, {-40, -22}, {-70, -55}, {-75, -40}, {-80, -5}},
        {{-50, 60}, {-20, 70}, {-25, 82}, {-60, 82}, {-70, 76}},
        {{-10, 36}, {-10, 58}, {20, 70}, {60, 70}, {100, 77}, {180, 68}, {160, 60}, {140, 40}, {120, 22}, {105, 10}, {80, 8}, {60, 25}, {35, 30}, {25, 40}, {0, 43}},
        {{-17, 15}, {-5, 35}, {10, 37}, {32, 31}, {51, 12}, {40, -15}, {20, -35}, {12, -15}, {8, 4}, {-10, 5}},
        {{113, -22}, {130, -12}, {145, -12}, {153, -28}, {145, -38}, {115, -34}},
    };
    painter.setPen(QPen(QColor(40, 110, 40), 0));
    painter.setBrush(QColor(90, 170, 90));
    // Each outline is a list of (longitude, latitude) pairs. It is closed and filled as one
    // polygon through the same mapping as the graticule.
    for (const auto& outline : continents) {
        QPolygonF polygon;
        for (const auto& [longitude, latitude] : outline) polygon << at(longitude, latitude);
        painter.drawPolygon(polygon);
    }
    painter.end();
    return picture;
}

// The window icon is drawn at run time: a 32 by 32 transparent pixmap holding a circle in the
// window's back colour with a navy ring and a bold "W" centred in it.
QIcon makeWindowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour(kWindowBack));
    painter.setPen(QPen(colour(kNavy), 2));
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("W"));
    painter.end();
    return QIcon(pixmap);
}

// `WorldMapIcon`: the small world map that opens the world map window.
class WorldMapIconWidget final : public QWidget {
public:
    // The picture is rendered once here. paintEvent only scales it to the widget's current rect.
    explicit WorldMapIconWidget(QWidget* parent) : QWidget(parent), picture_(worldPicture())
    {
        setCursor(Qt::PointingHandCursor);
    }
    void SetClickHandler(std::function<void()> handler) { onClick_ = std::move(handler); }
    // Replaces the destination dot: a filled circle of radius 5 degrees of
    // longitude at a position in plain degrees.
    void SetDot(double lon, double lat, std::uint32_t bgr)
    {
        dot_ = Dot{lon, lat, bgr};
        update();
    }

protected:
    // The dot uses the same degree-to-pixel mapping as worldPicture, but with the widget's size.
    // At a width of 95 the radius is 5/360*95, about 1.3 px. A NaN or infinite position, or one
    // that maps beyond 1e6 px, draws no dot and leaves only the map.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), picture_);
        if (!dot_ || !std::isfinite(dot_->lon) || !std::isfinite(dot_->lat)) return;
        const double x = (dot_->lon + 180) / 360 * width();
        const double y = (90 - dot_->lat) / 180 * height();
        if (std::abs(x) > 1e6 || std::abs(y) > 1e6) return;
        const double radius = 5.0 / 360 * width();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour(dot_->colour), 2));
        painter.setBrush(colour(dot_->colour));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    // A click needs both a left press and a left release on this widget. The press only arms
    // pressed_, and any left release disarms it.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) pressed_ = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the rect disarms the click but does not fire it. The handler runs
        // last, after the event has been accepted.
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton) pressed_ = false;
        event->accept();
        if (click && onClick_) onClick_();
    }

private:
    struct Dot {
        double lon;
        double lat;
        std::uint32_t colour;
    };
    QImage picture_;
    std::optional<Dot> dot_;
    bool pressed_ = false;
    std::function<void()> onClick_;
};

}  // namespace

// The previous view pointers are copied before this window takes their place, so that the
// destructor can put them back.
Mainscrn::Mainscrn(Session& session, platform::PrinterPort& printer, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      previousView_(session.view),
      previousPictures_(session.pictures),
      previousMainView_(session.main.view),
      previousDriveSearchView_(session.lookup.driveSearchView)
{
    setObjectName(QStringLiteral("Mainscrn"));
    setWindowTitle(QStringLiteral("Wexonda CD-ROM"));
    setWindowIcon(makeWindowIcon());

    // Controls must exist before the menus and the viewer host: the display's menu handler reads
    // menuEdit_, and the host's callback focuses callInput_.
    createControls();
    createMenus();
    // The window's focus goes on to the callsign box.
    setFocusProxy(callInput_);

    // The host is handed a callback that returns the focus to the callsign box whenever the photo
    // viewer is done with it.
    viewerHost_ = std::make_unique<PhotoViewerHost>(session_.settings, session_.services.prompts, printer,
                                                     [this]() { FocusCallInput(); });

    // From here on the session's view, picture, main and drive-search calls all reach this window,
    // and the display model reports to display_.
    session_.view = this;
    session_.pictures = this;
    session_.main.view = this;
    session_.lookup.driveSearchView = this;
    session_.display.SetListener(display_);

    // The height adds the menu bar's size hint, so the central client area gets the design's 425
    // px rather than losing the menu bar's height.
    resize(static_cast<int>(kDesignClientWidth), static_cast<int>(kDesignClientHeight) + menuBar()->sizeHint().height());
}

// The listener is detached before the widgets go. This keeps the display model from calling into
// display_ after this point.
Mainscrn::~Mainscrn()
{
    session_.display.SetListener(nullptr);
    session_.view = previousView_;
    session_.pictures = previousPictures_;
    session_.main.view = previousMainView_;
    session_.lookup.driveSearchView = previousDriveSearchView_;
    // The viewer goes first: it reaches back into the window for the focus.
    viewerHost_.reset();
}

void Mainscrn::createControls()
{
    // The client area carries the minimum size. Its resize and show events, caught in eventFilter,
    // drive Form_Resize.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setMinimumSize(static_cast<int>(kMinClientWidth), static_cast<int>(kMinClientHeight));
    setCentralWidget(client_);
    client_->installEventFilter(this);

    // The design's fonts are bold unless said otherwise.
    const QFont label975 = platform::DesignFont(9.75, true);
    const QFont button825 = platform::DesignFont(8.25, true);

    // Created in the tab order: the callsign box first.
    callInput_ = new QComboBox(client_);
    callInput_->setObjectName(QStringLiteral("CallInput"));
    // The box is editable, so typing goes to its line edit. NoInsert stops Enter from adding
    // entries on its own: history comes only through AddCallHistory. With no completer, typed text
    // is never completed from that history, and duplicates are kept.
    callInput_->setEditable(true);
    callInput_->setInsertPolicy(QComboBox::NoInsert);
    callInput_->setCompleter(nullptr);
    callInput_->setDuplicatesEnabled(true);
    callInput_->setFont(platform::DesignFont(12, true));
    {
        // The same palette goes on the line edit too, because the line edit draws the typed text.
        // SetCallInputBackColor and SetCallInputForeColor later repaint both for the same reason.
        QPalette palette = callInput_->palette();
        palette.setColor(QPalette::Base, colour(kRed));
        palette.setColor(QPalette::Text, colour(kWhite));
        callInput_->setPalette(palette);
        callInput_->lineEdit()->setPalette(palette);
    }
    // Filters on both the combo box and its line edit: key presses reach the line edit, while
    // shortcut overrides may come to either.
    callInput_->installEventFilter(this);
    callInput_->lineEdit()->installEventFilter(this);

    display_ = new DisplayTextWidget(client_);
    display_->setObjectName(QStringLiteral("DisplayText"));
    display_->setFont(platform::DesignFont(9.75, true));
    display_->SetColours(kDisplayBack, kWhite);
    display_->installEventFilter(this);
    // The clicked text is ignored. The handlers work from the session alone.
    display_->SetClickHandler([this](const std::string&) { DisplayText_Click(session_); });
    display_->SetDoubleClickHandler([this](const std::string&) { DisplayText_DblClick(session_); });
    // menuEdit_ is read when the menu is requested, not now. It is still null here and is only set
    // by createMenus, which the constructor runs next.
    display_->SetMenuHandler([this](const QPoint& at) { menuEdit_->popup(at); });

    enterCallLabel_ = makeLabel(client_, "EnterCallLabel", QStringLiteral("Type callsign, press Enter:"), label975);
    enterCallLabel_->setWordWrap(true);
    setTextColour(enterCallLabel_, kBlack);

    buttonAdvancedSearch_ = makeButton(client_, "ButtonAdvancedSearch", QStringLiteral("Field &Search"), button825);
    buttonPreviousHit_ = makeButton(client_, "ButtonPreviousHit", QStringLiteral("P&revious"), button825);
    buttonNextHit_ = makeButton(client_, "ButtonNextHit", QStringLiteral("Nex&t"), button825);

    labelHits_ = makeLabel(client_, "LabelHits", QStringLiteral("Hit 13000 of 13000"), label975);
    labelPrinted_ = makeLabel(client_, "labelPrinted", QStringLiteral("Labels ready to print:  9999"), label975);
    setTextColour(labelPrinted_, kBlack);

    printButton_ = makeButton(client_, "PrintButton", QStringLiteral("&Print"), label975);
    buttonViewFullPhoto_ = makeButton(client_, "ButtonViewFullPhoto", QStringLiteral("Large Photo"),
                                      platform::DesignFont(8.25, false));
    buttonExit_ = makeButton(client_, "ButtonExit", QStringLiteral("E&xit"), label975);

    flag_ = new PictureBoxWidget(client_);
    flag_->setObjectName(QStringLiteral("Flag"));
    labelITU_ = makeLabel(client_, "LabelITU", QString(), label975);
    labelCQ_ = makeLabel(client_, "LabelCQ", QString(), label975);
    labelContinent_ = makeLabel(client_, "LabelContinent", QString(), label975);

    map_ = new PictureBoxWidget(client_);
    map_->setObjectName(QStringLiteral("Map"));
    map_->setCursor(Qt::PointingHandCursor);

    auto* worldMapIcon = new WorldMapIconWidget(client_);
    worldMapIcon->setObjectName(QStringLiteral("WorldMapIcon"));
    worldMapIcon->SetClickHandler([this]() { WorldMapIcon_Click(session_); });
    worldMapIcon_ = worldMapIcon;

    photo_ = new PictureBoxWidget(client_);
    photo_->setObjectName(QStringLiteral("Photo"));
    photo_->setCursor(Qt::PointingHandCursor);

    oxbelLabel_ = makeLabel(client_, "OxbelLabel", QString(), label975);
    // The status line and the notice share the navy strip. The notice is silver, while the status
    // line is white until SetStatusColour changes it.
    setBackground(oxbelLabel_, kNavy);
    setTextColour(oxbelLabel_, kWhite);
    morvantideLabel_ = makeLabel(client_, "MorvantideLabel", QString::fromLatin1(kNoticeText), label975);
    setBackground(morvantideLabel_, kNavy);
    setTextColour(morvantideLabel_, kSilver);
    // The status line reads over the notice where the two overlap; the
    // notice keeps to the right-hand end, which the status line leaves free.
    morvantideLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    morvantideLabel_->setContentsMargins(0, 0, 4, 0);
    // The status line is stacked above the notice, so that where their rectangles overlap the
    // status text is drawn on top.
    oxbelLabel_->raise();

    // This call must follow the label creation, since paintBackColour paints the client area and
    // six of the labels.
    paintBackColour(kWindowBack);

    // After a hit step the optional HitStepped callback is told. The same happens for '+', '=' and
    // '-' typed in the callsign box.
    connect(buttonNextHit_, &QPushButton::clicked, this, [this]() {
        ButtonNextHit_Click(session_);
        if (HitStepped) HitStepped();
    });
    connect(buttonPreviousHit_, &QPushButton::clicked, this, [this]() {
        ButtonPreviousHit_Click(session_);
        if (HitStepped) HitStepped();
    });
    connect(buttonAdvancedSearch_, &QPushButton::clicked, this, [this]() { ButtonAdvancedSearch_Click(session_); });
    // The print job is run by whatever MainWindowAccess the session holds when the button is
    // pressed.
    connect(printButton_, &QPushButton::clicked, this, [this]() { session_.main.windows->Print(); });
    connect(buttonViewFullPhoto_, &QPushButton::clicked, this,
            [this]() { ButtonViewFullPhoto_Click(session_, *viewerHost_); });
    connect(buttonExit_, &QPushButton::clicked, this, [this]() { Shutdown(session_); });
    photo_->SetClickHandler([this]() { Photo_Click(session_, *viewerHost_); });
    map_->SetClickHandler([this]() { Map_Click(session_, *viewerHost_); });
}

// Every non-empty shortcut is also recorded in menuShortcuts_. That list is what lets eventFilter
// give menu keys priority over the text boxes.
QAction* Mainscrn::addAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        menuShortcuts_.append(shortcut);
    }
    return action;
}

// Runs the free command function on the session when the action is triggered.
QAction* Mainscrn::addCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                              void (*command)(Session&))
{
    QAction* action = addAction(menu, name, caption, shortcut);
    connect(action, &QAction::triggered, this, [this, command]() { command(session_); });
    return action;
}

void Mainscrn::createMenus()
{
    // std::mem_fn rather than a captured member pointer: g++ 12 misreads the
    // latter as uninitialised when optimising.
    auto windowCommand = [this](QAction* action, void (MainWindowAccess::*command)()) {
        std::function<void(MainWindowAccess&)> run = std::mem_fn(command);
        connect(action, &QAction::triggered, this, [this, run]() { run(*session_.main.windows); });
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    windowCommand(addAction(file, "MenuPrint", QStringLiteral("&Print"), ctrl(Qt::Key_P)), &MainWindowAccess::Print);
    windowCommand(addAction(file, "MenuPrintToFile", QStringLiteral("Print to &File"), ctrl(Qt::Key_F)),
                  &MainWindowAccess::PrintToFile);
    windowCommand(addAction(file, "MenuPrintToTabDelimitedFile", QStringLiteral("Print to &Tab-Delmited File"),
                            ctrl(Qt::Key_T)),
                  &MainWindowAccess::PrintToTabDelimitedFile);
    // Print Photo starts disabled. SetPrintPhotoEnabled turns it on and off as photos come and go.
    menuPrintPhoto_ = addAction(file, "MenuPrintPhoto", QStringLiteral("Print Photo"));
    menuPrintPhoto_->setEnabled(false);
    connect(menuPrintPhoto_, &QAction::triggered, this, [this]() { Photo_Click(session_, *viewerHost_); });
    windowCommand(addAction(file, "MenuPrintSearchResults", QStringLiteral("Print Field Search Results")),
                  &MainWindowAccess::PrintSearchResults);
    windowCommand(addAction(file, "MenuEjectPage", QStringLiteral("E&ject Page"), ctrl(Qt::Key_J)),
                  &MainWindowAccess::EjectPage);
    windowCommand(addAction(file, "MenuSkipLabels", QStringLiteral("&Skip x Blank Labels..."), ctrl(Qt::Key_S)),
                  &MainWindowAccess::SkipLabels);
    addCommand(file, "MenuLabelSetup", QStringLiteral("Mailing Label Setup..."), {}, &MenuLabelSetup_Click);
    separator(file, "separator2");
    // Exactly one print mode carries the check mark.
    auto* printMode = new QActionGroup(this);
    // The group keeps exactly one mode checked. Its starting state comes from PrintAllInformation,
    // and triggering it sets that flag to true only for "Print All Information".
    printMode->setExclusive(true);
    QAction* mailingLabel = addAction(file, "MenuPrintMailingLabel", QStringLiteral("Print Mailing Label"));
    QAction* allInformation = addAction(file, "MenuPrintAllInformation", QStringLiteral("Print All Information"));
    for (QAction* mode : {mailingLabel, allInformation}) {
        mode->setCheckable(true);
        printMode->addAction(mode);
    }
    mailingLabel->setChecked(!session_.main.PrintAllInformation);
    allInformation->setChecked(session_.main.PrintAllInformation);
    connect(printMode, &QActionGroup::triggered, this,
            [this, allInformation](QAction* chosen) { session_.main.PrintAllInformation = chosen == allInformation; });
    separator(file, "separator5");
    addCommand(file, "MenuViewTally", QStringLiteral("View Tally of Wexonda Database"), {}, &MenuViewTally_Click);
    addCommand(file, "MenuBrowsePhotos", QStringLiteral("Browse Photos/QSL cards"), {}, &MenuBrowsePhotos_Click);
    separator(file, "separator6");
    addCommand(file, "MenuExit", QStringLiteral("E&xit"), ctrl(Qt::Key_X), &Shutdown);

    menuEdit_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    menuEdit_->setObjectName(QStringLiteral("MenuEdit"));
    addCommand(menuEdit_, "MenuAddNew", QStringLiteral("Add &New Record"), ctrl(Qt::Key_N), &MenuAddNew_Click);
    addCommand(menuEdit_, "MenuEditRecord", QStringLiteral("&Edit Record"), ctrl(Qt::Key_E), &MenuEditRecord_Click);
    separator(menuEdit_, "separator");
    addCommand(menuEdit_, "MenuCopy", QStringLiteral("&Copy"), ctrl(Qt::Key_C), &MenuCopy_Click);
    addCommand(menuEdit_, "MenuCopyNameAndAddress", QStringLiteral("Copy Name and &Address"), ctrl(Qt::Key_A),
               &MenuCopyNameAndAddress_Click);
    addCommand(menuEdit_, "MenuCopyAllInformation", QStringLiteral("Copy All &Information"), ctrl(Qt::Key_I),
               &MenuCopyAllInformation_Click);
    addCommand(menuEdit_, "MenuPaste", QStringLiteral("&Paste"), ctrl(Qt::Key_V), &MenuPaste_Click);
    separator(menuEdit_, "separator3");
    addCommand(menuEdit_, "MenuFieldSearch", QStringLiteral("&Field Search"), {}, &MenuFieldSearch_Click);

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("MenuOptions"));
    addCommand(options, "MenuConfigure", QStringLiteral("Configuration"), {}, &MenuConfigure_Click);
    menuDownload_ =
        addCommand(options, "MenuDownload", QStringLiteral("Download Wexonda Updates"), {}, &MenuDownload_Click);
    menuOnlineLookups_ = addCommand(options, "MenuOnlineLookups", QStringLiteral("Online Lookups"), {},
                                    &MenuOnlineLookups_Click);
    // The tick starts from Settings::MenuOnlineLookups. ShowMainWindow and SetOnlineLookupsTicked
    // set it again later. Triggering the action flips the tick and also runs
    // MenuOnlineLookups_Click.
    menuOnlineLookups_->setCheckable(true);
    menuOnlineLookups_->setChecked(session_.settings.MenuOnlineLookups);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    addCommand(help, "MenuOXBELHelp", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1), &MenuOXBELHelp_Click);
    QMenu* reference = help->addMenu(QStringLiteral("Reference Information"));
    reference->setObjectName(QStringLiteral("MenuReference"));
    // The submenu's own action gets the same object name as the menu.
    reference->menuAction()->setObjectName(QStringLiteral("MenuReference"));
    addCommand(reference, "MenuCWProsigns", QStringLiteral("CW Prosigns"), {}, &MenuCWProsigns_Click);
    addCommand(reference, "MenuPhonetic", QStringLiteral("Phonetic Alphabet"), {}, &MenuPhonetic_Click);
    addCommand(reference, "MenuQSignals", QStringLiteral("Q-Signals"), {}, &MenuQSignals_Click);
    addCommand(reference, "MenuQSLBureaus", QStringLiteral("QSL Bureaus"), {}, &MenuQSLBureaus_Click);
    // "&&" makes Qt show a literal ampersand instead of a mnemonic underline.
    addCommand(reference, "MenuRST", QStringLiteral("RST (Readability, Strength, && Tone) Values"), {}, &MenuRST_Click);
    addCommand(help, "MenuCopyLog", QStringLiteral("Copy wexonda.log to clipboard"), {}, &MenuCopyLog_Click);
    addCommand(help, "MenuAboutOxbel", QStringLiteral("&About Wexonda"), {}, &MenuAboutOxbel_Click);
}

// Only exact matches count. Ctrl+C matches the recorded Ctrl+C, but Ctrl+Shift+C does not.
bool Mainscrn::isMenuShortcut(const QKeySequence& keys) const
{
    for (const QKeySequence& shortcut : menuShortcuts_) {
        if (shortcut.matches(keys) == QKeySequence::ExactMatch) return true;
    }
    return false;
}

bool Mainscrn::callInputKeyPress(QEvent* event)
{
    // Key events become one code. Return and Enter give kKeyEnter, and Escape gives kKeyEscape. A
    // key without Ctrl, Alt or Meta gives its single byte; text that converts to zero or several
    // bytes gives none.
    auto* key = static_cast<QKeyEvent*>(event);
    int code = -1;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        code = kKeyEnter;
    } else if (key->key() == Qt::Key_Escape) {
        code = kKeyEscape;
    } else if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const std::string bytes = platform::FromQString(key->text());
        if (bytes.size() == 1) code = static_cast<unsigned char>(bytes[0]);
    }
    // Keys without a character (arrows, F4) are the box's own.
    if (code < 0) return false;
    // The handler's result decides the outcome. The same code lets the box type it. A 0 swallows
    // it. Any other value is inserted instead: were 97 ('a') to come back as 65, "A" would be
    // typed in its place.
    const int result = CallInput_KeyPress(session_, code);
    // These three keys notify HitStepped whatever the handler returned.
    if ((code == '+' || code == '=' || code == '-') && HitStepped) HitStepped();
    if (result == code) return false;
    if (result != 0) callInput_->lineEdit()->insert(platform::ToQString(std::string(1, static_cast<char>(result))));
    return true;
}

bool Mainscrn::eventFilter(QObject* watched, QEvent* event)
{
    // Resize and Show on the client area lay out the controls. The event is never consumed, so the
    // client still handles it normally.
    if (watched == client_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) Form_Resize();
        return false;
    }
    const bool callInput = watched == callInput_ || watched == callInput_->lineEdit();
    // Ignoring a ShortcutOverride while reporting it as handled means the focused box does not
    // claim the key. Qt then offers it to the menu actions as a shortcut.
    if (event->type() == QEvent::ShortcutOverride && (callInput || watched == display_)) {
        // The menu's shortcuts win over the text boxes' own (select all,
        // copy, cut, paste): leave the event unaccepted so the menu gets it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isMenuShortcut(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (callInput && event->type() == QEvent::KeyPress) return callInputKeyPress(event);
    return QMainWindow::eventFilter(watched, event);
}

// Closing the window always shuts the program down through Shutdown before the close is accepted.
void Mainscrn::closeEvent(QCloseEvent* event)
{
    Shutdown(session_);
    event->accept();
}

void Mainscrn::Form_Resize()
{
    // A minimized window has no real client size to lay out against. resizeGuard_ stops the resize
    // and setGeometry calls below from re-entering this method through fresh resize events.
    if (isMinimized()) return;
    if (resizeGuard_) return;
    resizeGuard_ = true;
    const double sw = client_->width();
    const double sh = client_->height();
    // A client area below its minimum makes the outer window grow by kResizeStepTwips steps, and
    // nothing is placed this time. The guard is cleared before returning, so the resize event that
    // follows can lay the controls out.
    if (sw < kMinClientWidth || sh < kMinClientHeight) {
        // Only a shown window has a client area to measure; the size change
        // comes back as a new resize event, which places the controls.
        if (isVisible()) {
            resize(qRound(platform::GrownOuterSize(width(), sw, kMinClientWidth, kResizeStepTwips)),
                   qRound(platform::GrownOuterSize(height(), sh, kMinClientHeight, kResizeStepTwips)));
        }
        resizeGuard_ = false;
        return;
    }
    // MainPlacement gives a rectangle per control in floating-point pixels. The three picture
    // boxes take it unrounded through SetPlace; the other controls are rounded to integers.
    for (const ControlPlace& place : MainPlacement(sw, sh)) {
        QWidget* widget = nullptr;
        switch (place.control) {
        case MainControl::DisplayText: widget = display_; break;
        case MainControl::Flag: flag_->SetPlace(place.left, place.top, place.width, place.height); continue;
        case MainControl::LabelITU: widget = labelITU_; break;
        case MainControl::LabelCQ: widget = labelCQ_; break;
        case MainControl::LabelContinent: widget = labelContinent_; break;
        case MainControl::Map: map_->SetPlace(place.left, place.top, place.width, place.height); continue;
        case MainControl::WorldMapIcon: widget = worldMapIcon_; break;
        case MainControl::Photo: photo_->SetPlace(place.left, place.top, place.width, place.height); continue;
        case MainControl::ButtonAdvancedSearch: widget = buttonAdvancedSearch_; break;
        case MainControl::ButtonPreviousHit: widget = buttonPreviousHit_; break;
        case MainControl::ButtonNextHit: widget = buttonNextHit_; break;
        case MainControl::EnterCallLabel: widget = enterCallLabel_; break;
        case MainControl::CallInput: widget = callInput_; break;
        case MainControl::LabelHits: widget = labelHits_; break;
        case MainControl::labelPrinted: widget = labelPrinted_; break;
        case MainControl::PrintButton: widget = printButton_; break;
        case MainControl::ButtonViewFullPhoto: widget = buttonViewFullPhoto_; break;
        case MainControl::ButtonExit: widget = buttonExit_; break;
        case MainControl::OxbelLabel: widget = oxbelLabel_; break;
        case MainControl::MorvantideLabel: widget = morvantideLabel_; break;
        }
        // A negative height asks for the widget's natural height: the size-hint height replaces
        // it.
        const int height = place.height < 0 ? widget->sizeHint().height() : qRound(place.height);
        widget->setGeometry(qRound(place.left), qRound(place.top), qRound(place.width), height);
    }
    resizeGuard_ = false;
}

// Only the client area and the six plain labels take the form colours. The status and notice
// labels, the buttons, the boxes and the display keep their own.
void Mainscrn::paintBackColour(std::uint32_t value)
{
    setBackground(client_, value);
    for (QLabel* label : {enterCallLabel_, labelPrinted_, labelContinent_, labelHits_, labelITU_, labelCQ_}) {
        setBackground(label, value);
    }
}

void Mainscrn::paintForeColour(std::uint32_t value)
{
    setTextColour(client_, value);
    for (QLabel* label : {enterCallLabel_, labelPrinted_, labelContinent_, labelHits_, labelITU_, labelCQ_}) {
        setTextColour(label, value);
    }
}

// A value IsColour rejects returns false and changes nothing. Otherwise the window is repainted,
// the setting stored, and the listener told, in that order.
bool Mainscrn::ChangeBackColor(std::uint32_t value)
{
    if (!IsColour(value)) return false;
    paintBackColour(value);
    session_.settings.PictureFormBack = value;
    if (colourListener_) colourListener_();
    return true;
}

bool Mainscrn::ChangeForeColor(std::uint32_t value)
{
    if (!IsColour(value)) return false;
    paintForeColour(value);
    session_.settings.PictureFormFore = value;
    if (colourListener_) colourListener_();
    return true;
}

void Mainscrn::SetDisplayTextBackColor(std::uint32_t value)
{
    QPalette palette = display_->palette();
    // Only the Base role changes, so the display's text colour and font stay as they were.
    palette.setColor(QPalette::Base, SettingColour(value, Qt::white));
    display_->setPalette(palette);
}

void Mainscrn::SetDisplayTextForeColor(std::uint32_t value)
{
    QPalette palette = display_->palette();
    palette.setColor(QPalette::Text, SettingColour(value, Qt::black));
    display_->setPalette(palette);
}

void Mainscrn::SetCallInputBackColor(std::uint32_t value)
{
    // The line edit was given its own palette in createControls, so it does not inherit from the
    // combo box and must be set separately.
    for (QWidget* widget : {static_cast<QWidget*>(callInput_), static_cast<QWidget*>(callInput_->lineEdit())}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, SettingColour(value, Qt::white));
        widget->setPalette(palette);
    }
}

void Mainscrn::SetCallInputForeColor(std::uint32_t value)
{
    for (QWidget* widget : {static_cast<QWidget*>(callInput_), static_cast<QWidget*>(callInput_->lineEdit())}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Text, SettingColour(value, Qt::black));
        widget->setPalette(palette);
    }
}

// Stored sizes and positions are in twips. A width or height of 0 or less keeps the current one,
// and qMax keeps each side at least 1 px. If only one of MainTop and MainLeft is set, the other
// keeps the window's current coordinate.
void Mainscrn::ApplyPlace(const Settings& settings)
{
    if (settings.MainWidth > 0 || settings.MainHeight > 0) {
        const int width = settings.MainWidth > 0 ? TwipsToPixels(settings.MainWidth) : this->width();
        const int height = settings.MainHeight > 0 ? TwipsToPixels(settings.MainHeight) : this->height();
        resize(qMax(width, 1), qMax(height, 1));
    }
    if (settings.MainTop || settings.MainLeft) {
        const int left = settings.MainLeft ? TwipsToPixels(*settings.MainLeft) : x();
        const int top = settings.MainTop ? TwipsToPixels(*settings.MainTop) : y();
        move(left, top);
    }
}

// A minimized window leaves the stored place as it was. Otherwise all four values are overwritten
// in twips.
void Mainscrn::StorePlace(Settings& settings) const
{
    if (isMinimized()) return;
    settings.MainTop = PixelsToTwips(y());
    settings.MainLeft = PixelsToTwips(x());
    settings.MainWidth = PixelsToTwips(width());
    settings.MainHeight = PixelsToTwips(height());
}

// Download is only ever enabled from here; nothing in this window disables it.
void Mainscrn::EnableMenuDownload() { menuDownload_->setEnabled(true); }

// LookupView

void Mainscrn::SetHitButtonsVisible(bool visible)
{
    // Both hit buttons share one visibility. SetNextHitVisible and SetPreviousHitVisible set them
    // one at a time.
    buttonNextHit_->setVisible(visible);
    buttonPreviousHit_->setVisible(visible);
}

void Mainscrn::SetHitCaption(std::string_view caption) { labelHits_->setText(platform::ToQString(caption)); }

void Mainscrn::SetPhotoVisible(bool visible) { photo_->setVisible(visible); }

void Mainscrn::SetStatusText(std::string_view text) { oxbelLabel_->setText(platform::ToQString(text)); }

void Mainscrn::SetStatusColour(std::uint32_t value) { setTextColour(oxbelLabel_, value); }

void Mainscrn::SetDisplayVisible(bool visible) { display_->setVisible(visible); }

void Mainscrn::SetZoneLabels(std::string_view itu, std::string_view cq, std::string_view continent)
{
    labelITU_->setText(platform::ToQString(itu));
    labelCQ_->setText(platform::ToQString(cq));
    labelContinent_->setText(platform::ToQString(continent));
}

void Mainscrn::SetBusyPointer(bool busy)
{
    // The cursor only changes when the state flips, so repeated calls with the same value do
    // nothing. unsetCursor returns to the cursor inherited from the parent.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

std::string Mainscrn::CallInputText() const { return platform::FromQString(callInput_->currentText()); }

void Mainscrn::ApplyDisplayFont()
{
    const Settings& settings = session_.settings;
    // The font and text colour come from the settings. PictureDisplayTextFore is passed to
    // SettingColour with white, while SetDisplayTextForeColor passes black.
    display_->SetDisplayFont(settings.DisplayTextFont);
    // The background stays: the configuration window sets it itself.
    QPalette palette = display_->palette();
    palette.setColor(QPalette::Text, SettingColour(settings.PictureDisplayTextFore, Qt::white));
    display_->setPalette(palette);
}

// PictureView

PictureBox& Mainscrn::Flag() { return *flag_; }

// The three picture boxes are owned by the client area and live as long as this window.
PictureBox& Mainscrn::Map() { return *map_; }

PictureBox& Mainscrn::Photo() { return *photo_; }

void Mainscrn::SetPrintPhotoEnabled(bool enabled) { menuPrintPhoto_->setEnabled(enabled); }

void Mainscrn::SetLargePhotoButton(bool enabled, bool italic)
{
    // The enabled state and the italic font are set together. The font is copied from the button,
    // so its other attributes stay.
    buttonViewFullPhoto_->setEnabled(enabled);
    QFont font = buttonViewFullPhoto_->font();
    font.setItalic(italic);
    buttonViewFullPhoto_->setFont(font);
}

void Mainscrn::SetLargePhotoEnabled(bool enabled) { buttonViewFullPhoto_->setEnabled(enabled); }

// The client area's width, without the window frame.
double Mainscrn::InnerWidth() const { return client_->width(); }

void Mainscrn::FocusCallInput() { callInput_->setFocus(); }

void Mainscrn::Redraw() { update(); }

// Forwards to the free MapViewerFollowUp with this window's viewer host.
void Mainscrn::MapViewerFollowUp() { wexonda::MapViewerFollowUp(session_, *viewerHost_); }

// DriveSearchView

void Mainscrn::RefreshDriveBox() { session_.main.windows->RefreshDriveBox(); }

// MainView

void Mainscrn::SetCallInputText(std::string_view text) { callInput_->setEditText(platform::ToQString(text)); }

// Each lookup appends to the history list, duplicates included, since insertion by the box itself
// is switched off.
void Mainscrn::AddCallHistory(std::string_view call) { callInput_->addItem(platform::ToQString(call)); }

void Mainscrn::SetNextHitVisible(bool visible) { buttonNextHit_->setVisible(visible); }

void Mainscrn::SetPreviousHitVisible(bool visible) { buttonPreviousHit_->setVisible(visible); }

void Mainscrn::SetPrintedCaption(std::string_view caption) { labelPrinted_->setText(platform::ToQString(caption)); }

void Mainscrn::SetOnlineLookupsTicked(bool ticked) { menuOnlineLookups_->setChecked(ticked); }

std::string Mainscrn::DisplaySelection() const { return display_->SelectedText(); }

void Mainscrn::SetClipboardText(std::string_view text)
{
    // The clipboard is cleared first, so only the new text stays on it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(platform::ToQString(text));
}

std::string Mainscrn::ClipboardText() const { return platform::FromQString(QGuiApplication::clipboard()->text()); }

// Runs pending events at once, so the window can repaint and react during long work in the
// session.
void Mainscrn::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// The online-lookups tick is read again from the settings before showing. The window is then
// raised, activated, and the callsign box given the focus.
void Mainscrn::ShowMainWindow()
{
    menuOnlineLookups_->setChecked(session_.settings.MenuOnlineLookups);
    show();
    raise();
    activateWindow();
    callInput_->setFocus();
}

// Unloads the photo viewer through the host; the host itself stays until the destructor.
void Mainscrn::UnloadPhotoViewer() { viewerHost_->Unload(); }

// worldMapIcon_ is always the WorldMapIconWidget made in createControls, which is what lets the
// cast reach SetDot.
void Mainscrn::SetWorldMapIconDot(double lon, double lat, std::uint32_t colour)
{
    static_cast<WorldMapIconWidget*>(worldMapIcon_)->SetDot(lon, lat, colour);
}

}  // namespace wexonda
