// The large picture viewer `FormViewFullPhoto`: one picture at its natural
// size in a frame with scroll bars, and `PhotoViewerHost`, which owns it.
#pragma once

#include <QMainWindow>
#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QCloseEvent;
class QEvent;
class QFrame;
class QImage;
class QLabel;
class QObject;
class QShowEvent;
class QScrollBar;

namespace platform {
class PrinterPort;
class Prompts;
}

namespace wexonda {

struct Settings;

// The window's place and size are those Qt moves and resizes it by: the top
// left corner of its frame, and its own size without the window manager's
// decorations (so that what is stored comes back unchanged). They are kept
// in twips at 15 to the pixel (photo_viewer_layout.h). A viewer that was
// neither shown nor placed has no place of its own, so closing it leaves the
// saved one alone: the configuration is read into the settings after the
// viewer was created at start-up, and a run that never opens it must keep
// what was read.
class FormViewFullPhoto final : public QMainWindow {
    Q_OBJECT

public:
    // settings receives the place when the viewer is closed; focusCallInput
    // gives the main window's callsign box the focus at that moment. A
    // failed print is told through prompts.
    FormViewFullPhoto(Settings& settings, platform::Prompts& prompts, platform::PrinterPort& printer,
                      std::function<void()> focusCallInput, QWidget* parent = nullptr);
    ~FormViewFullPhoto() override;

    // Called once the viewer has been closed and has stored its place.
    void SetUnloadHandler(std::function<void()> handler) { unloaded_ = std::move(handler); }

    // An opener's new picture for `Photo`, at its natural size.
    void SetPicture(const QImage& picture);
    bool HasPicture() const;
    QSize PictureSize() const;
    void SetPhotoVisible(bool visible);

    void SetCaption(std::string_view text);
    std::string Caption() const;
    void Refresh();
    // Shown not modal, brought to the front.
    void ShowViewer();

    double TopTwips() const;
    double LeftTwips() const;
    double HeightTwips() const;
    double WidthTwips() const;
    // A size below one pixel is ignored, one beyond the screen's available
    // area is cut to it: a garbled setting cannot make a window that big.
    void SetTopTwips(double twips);
    void SetLeftTwips(double twips);
    void SetHeightTwips(double twips);
    void SetWidthTwips(double twips);

    void DisplayScrollBars();
    void SetScrollRanges();
    void Photo_Change();
    void HBar_Change(int value);
    void VBar_Change(int value);
    void MenuPrint_Click();
    void MenuExit_Click();

    QFrame& OuterPhoto() { return *outerPhoto_; }
    QLabel& Photo() { return *photo_; }
    QScrollBar& HBar() { return *hBar_; }
    QScrollBar& VBar() { return *vBar_; }
    QAction& MenuPrint() { return *menuPrint_; }
    QAction& MenuExit() { return *menuExit_; }
    // The client area: frame and bars, without the menu bar.
    QWidget& ClientArea() { return *client_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Unload();
    QSize availableScreenSize() const;

    Settings& settings_;
    platform::Prompts& prompts_;
    platform::PrinterPort& printer_;
    std::function<void()> focusCallInput_;
    std::function<void()> unloaded_;
    bool placed_ = false;  // shown, or given a place through the setters

    QWidget* client_ = nullptr;
    QFrame* outerPhoto_ = nullptr;
    QWidget* viewport_ = nullptr;  // OuterPhoto's inner area; clips Photo
    QLabel* photo_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    QAction* menuPrint_ = nullptr;
    QAction* menuExit_ = nullptr;
};

// Owns the one viewer. It is created hidden at start-up, so that a place read
// from the configuration survives a run that never opens it; closing it
// destroys it, and the next Viewer() creates it again.
class PhotoViewerHost {
public:
    PhotoViewerHost(Settings& settings, platform::Prompts& prompts, platform::PrinterPort& printer,
                    std::function<void()> focusCallInput);
    ~PhotoViewerHost();
    PhotoViewerHost(const PhotoViewerHost&) = delete;
    PhotoViewerHost& operator=(const PhotoViewerHost&) = delete;

    // The viewer, created (hidden, design caption) when it is not loaded.
    FormViewFullPhoto& Viewer();
    // nullptr while it is not loaded.
    FormViewFullPhoto* Loaded() const { return viewer_.get(); }
    // Loaded, shown and holding a picture: the small map's follow-up acts
    // only then, so a lookup never opens a viewer the user has not opened.
    bool IsShownWithPicture() const;
    // Closes the viewer now (it stores its place) and destroys it; for the
    // shutdown, before the configuration is written.
    void Unload();

private:
    void create();
    void viewerClosed();

    Settings& settings_;
    platform::Prompts& prompts_;
    platform::PrinterPort& printer_;
    std::function<void()> focusCallInput_;
    std::unique_ptr<FormViewFullPhoto> viewer_;
    bool unloading_ = false;
};

}  // namespace wexonda
