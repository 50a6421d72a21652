// The main window `Mainscrn`: the record display, the country and picture
// column, the callsign box with the hit buttons, the status lines and the
// menus. It turns events into calls on the main window's core and shows
// what the core hands back.
#pragma once

#include <QList>
#include <QKeySequence>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "wexonda/base/drive_search.h"
#include "wexonda/state/lookup_ports.h"
#include "wexonda/state/main_window_ports.h"
#include "wexonda/state/picture_view.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QEvent;
class QLabel;
class QMenu;
class QObject;
class QPushButton;

namespace platform {
class PrinterPort;
}

namespace wexonda {

struct Session;
struct Settings;
class DisplayTextWidget;
class PhotoViewerHost;
class PictureBoxWidget;

class Mainscrn final : public QMainWindow,
                       public LookupView,
                       public PictureView,
                       public DriveSearchView,
                       public MainView {
    Q_OBJECT

public:
    // Attaches itself to the session as its view, pictures, drive-search
    // view, main view and display listener, and detaches on destruction.
    // The large picture viewer is created hidden with the window; printer
    // prints its pictures.
    Mainscrn(Session& session, platform::PrinterPort& printer, QWidget* parent = nullptr);
    ~Mainscrn() override;

    // LookupView
    void SetHitButtonsVisible(bool visible) override;
    void SetHitCaption(std::string_view caption) override;
    void SetPhotoVisible(bool visible) override;
    void SetStatusText(std::string_view text) override;
    void SetStatusColour(std::uint32_t colour) override;
    void SetDisplayVisible(bool visible) override;
    void SetZoneLabels(std::string_view itu, std::string_view cq, std::string_view continent) override;
    void SetBusyPointer(bool busy) override;
    std::string CallInputText() const override;
    void ApplyDisplayFont() override;

    // PictureView
    PictureBox& Flag() override;
    PictureBox& Map() override;
    PictureBox& Photo() override;
    void SetPrintPhotoEnabled(bool enabled) override;
    void SetLargePhotoButton(bool enabled, bool italic) override;
    void SetLargePhotoEnabled(bool enabled) override;
    double InnerWidth() const override;
    void FocusCallInput() override;  // also MainView's
    void Redraw() override;
    void MapViewerFollowUp() override;

    // DriveSearchView
    void RefreshDriveBox() override;

    // MainView
    void SetCallInputText(std::string_view text) override;
    void AddCallHistory(std::string_view call) override;
    void SetNextHitVisible(bool visible) override;
    void SetPreviousHitVisible(bool visible) override;
    void SetPrintedCaption(std::string_view caption) override;
    void SetOnlineLookupsTicked(bool ticked) override;
    std::string DisplaySelection() const override;
    void SetClipboardText(std::string_view text) override;
    std::string ClipboardText() const override;
    void ProcessPendingEvents() override;
    void ShowMainWindow() override;
    void UnloadPhotoViewer() override;
    void SetWorldMapIconDot(double lon, double lat, std::uint32_t colour) override;

    // `Mainscrn.ChangeBackColor` / `ChangeForeColor`: the background or text
    // colour (0x00BBGGRR, or a system colour) of the window, of its labels
    // EnterCallLabel, labelPrinted, LabelContinent, LabelHits, LabelITU and
    // LabelCQ, and of the configuration window's sample `PictureForm` (the
    // settings' PictureFormBack / PictureFormFore, then the colour listener).
    // A value that is no colour changes nothing and gives false.
    bool ChangeBackColor(std::uint32_t colour);
    bool ChangeForeColor(std::uint32_t colour);
    // Told after ChangeBackColor or ChangeForeColor changed the sample.
    void SetColourListener(std::function<void()> listener) { colourListener_ = std::move(listener); }

    // The record display's and the callsign box's own colours.
    void SetDisplayTextBackColor(std::uint32_t colour);
    void SetDisplayTextForeColor(std::uint32_t colour);
    void SetCallInputBackColor(std::uint32_t colour);
    void SetCallInputForeColor(std::uint32_t colour);

    // The window's place and size in twips (15 to the pixel): the top left
    // corner of its frame and its own size without the window manager's
    // decorations, so that what is stored comes back unchanged.
    // ApplyPlace takes the settings' MainTop and MainLeft when they hold a
    // place and MainWidth and MainHeight when they are not 0; StorePlace
    // puts the window's place and size into the settings (a minimised
    // window leaves them as they are).
    void ApplyPlace(const Settings& settings);
    void StorePlace(Settings& settings) const;

    // Enables Options > Download Wexonda Updates.
    void EnableMenuDownload();

    // Places the controls for the client area's size; a client area below
    // the minimum grows the window instead.
    void Form_Resize();

    // The controls, for the code that drives the window.
    QWidget& ClientArea() { return *client_; }
    DisplayTextWidget& DisplayText() { return *display_; }
    QComboBox& CallInput() { return *callInput_; }
    QMenu& MenuEdit() { return *menuEdit_; }
    PhotoViewerHost& PhotoViewer() { return *viewerHost_; }
    // Called after a hit step (Next, Previous and their keys), so that the
    // result grid shows the new current row.
    std::function<void()> HitStepped;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                        void (*command)(Session&));
    QAction* addAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {});
    bool isMenuShortcut(const QKeySequence& keys) const;
    bool callInputKeyPress(QEvent* event);
    void paintBackColour(std::uint32_t colour);
    void paintForeColour(std::uint32_t colour);

    Session& session_;
    // What the session pointed at before; restored on destruction.
    LookupView* previousView_;
    PictureView* previousPictures_;
    MainView* previousMainView_;
    DriveSearchView* previousDriveSearchView_;

    std::unique_ptr<PhotoViewerHost> viewerHost_;
    bool resizeGuard_ = false;
    bool busy_ = false;
    QList<QKeySequence> menuShortcuts_;
    std::function<void()> colourListener_;

    QWidget* client_ = nullptr;
    DisplayTextWidget* display_ = nullptr;
    QComboBox* callInput_ = nullptr;
    QLabel* enterCallLabel_ = nullptr;
    QPushButton* buttonAdvancedSearch_ = nullptr;
    QPushButton* buttonPreviousHit_ = nullptr;
    QPushButton* buttonNextHit_ = nullptr;
    QLabel* labelHits_ = nullptr;
    QLabel* labelPrinted_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* buttonViewFullPhoto_ = nullptr;
    QPushButton* buttonExit_ = nullptr;
    PictureBoxWidget* flag_ = nullptr;
    QLabel* labelITU_ = nullptr;
    QLabel* labelCQ_ = nullptr;
    QLabel* labelContinent_ = nullptr;
    PictureBoxWidget* map_ = nullptr;
    QWidget* worldMapIcon_ = nullptr;
    PictureBoxWidget* photo_ = nullptr;
    QLabel* oxbelLabel_ = nullptr;
    QLabel* morvantideLabel_ = nullptr;

    QMenu* menuEdit_ = nullptr;
    QAction* menuPrintPhoto_ = nullptr;
    QAction* menuOnlineLookups_ = nullptr;
    QAction* menuDownload_ = nullptr;
};

}  // namespace wexonda
