// The large picture viewer and its owner.
#include "wexonda/windows/ui/form_view_full_photo.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <utility>

#include "platform/printer_port.h"
#include "platform/qt/qt_text.h"
#include "wexonda/state/settings.h"
#include "wexonda/windows/label_printing.h"
#include "wexonda/windows/photo_viewer_layout.h"

namespace wexonda {

namespace {

// The design size the constructor gives the window; a saved place set later through the setters
// overrides it.
constexpr int kDesignWidth = 480;
constexpr int kDesignHeight = 360;

QRect toQRect(const ViewerRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

// largeStep is what the bar moves on a click in its trough, and smallStep what it moves on an
// arrow click.
void applyRange(QScrollBar& bar, const ScrollRange& range)
{
    bar.setRange(range.minimum, range.maximum);
    bar.setPageStep(range.largeStep);
    bar.setSingleStep(range.smallStep);
}

}  // namespace

FormViewFullPhoto::FormViewFullPhoto(Settings& settings, platform::Prompts& prompts, platform::PrinterPort& printer,
                                     std::function<void()> focusCallInput, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      prompts_(prompts),
      printer_(printer),
      focusCallInput_(std::move(focusCallInput))
{
    setObjectName("FormViewFullPhoto");
    setWindowTitle(QStringLiteral("View Full Photo"));

    QMenu* menuFile = menuBar()->addMenu(QStringLiteral("&File"));
    menuFile->setObjectName("MenuFile");
    menuPrint_ = menuFile->addAction(QStringLiteral("&Print"));
    menuPrint_->setObjectName("MenuPrint");
    menuExit_ = menuFile->addAction(QStringLiteral("E&xit"));
    menuExit_->setObjectName("MenuExit");
    connect(menuPrint_, &QAction::triggered, this, [this]() { MenuPrint_Click(); });
    connect(menuExit_, &QAction::triggered, this, [this]() { MenuExit_Click(); });

    // No layout: the frame and the bars are placed by DisplayScrollBars.
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    setCentralWidget(client_);
    // Resizes of the client area are caught in eventFilter, which lays out the frame and the bars
    // again.
    client_->installEventFilter(this);

    outerPhoto_ = new QFrame(client_);
    outerPhoto_->setObjectName("OuterPhoto");
    outerPhoto_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // With a line width of 2, frameWidth() gives the border that DisplayScrollBars and
    // SetScrollRanges subtract on each side.
    outerPhoto_->setLineWidth(2);
    // The viewport is a child of the frame and clips Photo; scrolling moves Photo to negative
    // offsets inside it.
    viewport_ = new QWidget(outerPhoto_);
    photo_ = new QLabel(viewport_);
    photo_->setObjectName("Photo");
    // It starts empty at 0 × 0, so there is nothing to scroll until SetPicture.
    photo_->resize(0, 0);

    hBar_ = new QScrollBar(Qt::Horizontal, client_);
    hBar_->setObjectName("HBar");
    vBar_ = new QScrollBar(Qt::Vertical, client_);
    vBar_->setObjectName("VBar");
    // The bars stay hidden until DisplayScrollBars decides they are needed.
    hBar_->hide();
    vBar_->hide();
    connect(hBar_, &QScrollBar::valueChanged, this, [this](int value) { HBar_Change(value); });
    connect(vBar_, &QScrollBar::valueChanged, this, [this](int value) { VBar_Change(value); });

    resize(kDesignWidth, kDesignHeight);
}

FormViewFullPhoto::~FormViewFullPhoto()
{
    // Removed first, because client_ is destroyed later by the QWidget base, and its last resize
    // events must not reach this object's already-destroyed part.
    client_->removeEventFilter(this);
}

void FormViewFullPhoto::SetPicture(const QImage& picture)
{
    photo_->setPixmap(QPixmap::fromImage(picture));
    // The label takes the image's size, so the picture is shown at its natural size; Photo_Change
    // then resets the scroll state.
    photo_->resize(picture.size());
    Photo_Change();
}

bool FormViewFullPhoto::HasPicture() const
{
    return !photo_->pixmap().isNull();
}

QSize FormViewFullPhoto::PictureSize() const
{
    return photo_->size();
}

void FormViewFullPhoto::SetPhotoVisible(bool visible)
{
    photo_->setVisible(visible);
}

void FormViewFullPhoto::SetCaption(std::string_view text)
{
    setWindowTitle(platform::ToQString(text));
}

std::string FormViewFullPhoto::Caption() const
{
    return platform::FromQString(windowTitle());
}

void FormViewFullPhoto::Refresh()
{
    update();
}

void FormViewFullPhoto::ShowViewer()
{
    show();
    raise();
    activateWindow();
}

double FormViewFullPhoto::TopTwips() const
{
    return PixelsToTwips(y());
}

double FormViewFullPhoto::LeftTwips() const
{
    return PixelsToTwips(x());
}

double FormViewFullPhoto::HeightTwips() const
{
    return PixelsToTwips(height());
}

double FormViewFullPhoto::WidthTwips() const
{
    return PixelsToTwips(width());
}

void FormViewFullPhoto::SetTopTwips(double twips)
{
    placed_ = true;
    move(x(), TwipsToPixels(twips));
}

void FormViewFullPhoto::SetLeftTwips(double twips)
{
    placed_ = true;
    move(TwipsToPixels(twips), y());
}

void FormViewFullPhoto::SetHeightTwips(double twips)
{
    const int pixels = TwipsToPixels(twips);
    // A size that rounds below one pixel leaves the window unchanged and does not count as a
    // place.
    if (pixels < 1) return;
    placed_ = true;
    resize(width(), std::min(pixels, availableScreenSize().height()));
}

void FormViewFullPhoto::SetWidthTwips(double twips)
{
    const int pixels = TwipsToPixels(twips);
    if (pixels < 1) return;
    placed_ = true;
    resize(std::min(pixels, availableScreenSize().width()), height());
}

QSize FormViewFullPhoto::availableScreenSize() const
{
    const QScreen* shownOn = screen();
    // Before the window is shown it may have no screen, so the primary screen is used. With no
    // screen at all, no limit is applied.
    if (shownOn == nullptr) shownOn = QGuiApplication::primaryScreen();
    if (shownOn == nullptr) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return shownOn->availableGeometry().size();
}

void FormViewFullPhoto::DisplayScrollBars()
{
    ScrollBarLayoutInput in;
    // The border counts on both sides: with a frameWidth of 2, 4 pixels of the frame are not
    // picture area.
    in.borderWidth = 2 * outerPhoto_->frameWidth();
    in.borderHeight = 2 * outerPhoto_->frameWidth();
    in.pictureWidth = photo_->width();
    in.pictureHeight = photo_->height();
    in.innerWidth = client_->width();
    in.innerHeight = client_->height();
    in.hBarHeight = hBar_->sizeHint().height();
    in.vBarWidth = vBar_->sizeHint().width();
    const ScrollBarLayout layout = ScrollBarLayoutFor(in);

    outerPhoto_->setGeometry(toQRect(layout.frame));
    const int border = outerPhoto_->frameWidth();
    // The viewport fills the frame inside its border, clamped at 0 so a tiny frame never gives a
    // negative size.
    viewport_->setGeometry(border, border, std::max(layout.frame.width - 2 * border, 0),
                           std::max(layout.frame.height - 2 * border, 0));
    hBar_->setGeometry(toQRect(layout.hBar));
    vBar_->setGeometry(toQRect(layout.vBar));
    // A bar that goes away takes its offset with it: a picture that fits
    // again must not stay shifted with no bar left to bring it back.
    if (!layout.hBarShown) hBar_->setValue(0);
    if (!layout.vBarShown) vBar_->setValue(0);
    hBar_->setVisible(layout.hBarShown);
    vBar_->setVisible(layout.vBarShown);
}

void FormViewFullPhoto::SetScrollRanges()
{
    // The visible span is the frame minus both borders: a frame 300 pixels wide with frameWidth 2
    // shows 296.
    const int border = 2 * outerPhoto_->frameWidth();
    applyRange(*hBar_, ScrollRangeFor(photo_->width(), outerPhoto_->width() - border));
    applyRange(*vBar_, ScrollRangeFor(photo_->height(), outerPhoto_->height() - border));
}

void FormViewFullPhoto::Photo_Change()
{
    // The position and the bar values are reset before the layout so that no old offset carries
    // over. The ranges come last because they read the frame size that DisplayScrollBars has just
    // set.
    photo_->move(0, 0);
    hBar_->setValue(0);
    vBar_->setValue(0);
    DisplayScrollBars();
    SetScrollRanges();
}

void FormViewFullPhoto::HBar_Change(int value)
{
    // Moving Photo left by the bar's value shows the part of the picture from that column onward.
    photo_->move(-value, photo_->y());
}

void FormViewFullPhoto::VBar_Change(int value)
{
    photo_->move(photo_->x(), -value);
}

void FormViewFullPhoto::MenuPrint_Click()
{
    // grab() paints the client area afresh, exactly as it is shown.
    const QPixmap shown = client_->grab();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If the PNG cannot be encoded, nothing is printed and nothing is reported.
    if (!shown.save(&buffer, "PNG")) return;
    const int result =
        printer_.PrintImage(std::string_view(png.constData(), static_cast<std::size_t>(png.size())), Caption());
    // A result of 0 and a cancelled print are silent; any other code is reported through prompts_.
    if (result != 0 && result != platform::kPrintCancelled) ShowPrinterError(prompts_, result);
}

void FormViewFullPhoto::MenuExit_Click()
{
    // Goes through closeEvent, so the place is stored and the host is told.
    close();
}

void FormViewFullPhoto::Form_Unload()
{
    if (placed_) {
        settings_.ViewTop = TopTwips();
        settings_.ViewLeft = LeftTwips();
        settings_.ViewHeight = HeightTwips();
        settings_.ViewWidth = WidthTwips();
    }
    // Runs whether or not a place was stored.
    if (focusCallInput_) focusCallInput_();
}

void FormViewFullPhoto::closeEvent(QCloseEvent* event)
{
    // The place is stored before unloaded_ runs, because that handler may schedule the viewer's
    // destruction.
    Form_Unload();
    event->accept();
    if (unloaded_) unloaded_();
}

void FormViewFullPhoto::showEvent(QShowEvent* event)
{
    // Being shown counts as having a place of its own, so closing will store it.
    placed_ = true;
    QMainWindow::showEvent(event);
}

bool FormViewFullPhoto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        DisplayScrollBars();
        SetScrollRanges();
    }
    return QMainWindow::eventFilter(watched, event);
}

PhotoViewerHost::PhotoViewerHost(Settings& settings, platform::Prompts& prompts, platform::PrinterPort& printer,
                                 std::function<void()> focusCallInput)
    : settings_(settings), prompts_(prompts), printer_(printer), focusCallInput_(std::move(focusCallInput))
{
    // Created hidden right away, so that the place read later from the configuration is what it
    // reports.
    create();
}

PhotoViewerHost::~PhotoViewerHost() = default;

void PhotoViewerHost::create()
{
    viewer_ = std::make_unique<FormViewFullPhoto>(settings_, prompts_, printer_, focusCallInput_);
    // Bound to this host; the host owns the viewer, so the viewer cannot outlive it.
    viewer_->SetUnloadHandler([this]() { viewerClosed(); });
}

FormViewFullPhoto& PhotoViewerHost::Viewer()
{
    // After a close has destroyed the viewer, a fresh one is made here.
    if (!viewer_) create();
    return *viewer_;
}

bool PhotoViewerHost::IsShownWithPicture() const
{
    return viewer_ && viewer_->isVisible() && viewer_->HasPicture();
}

void PhotoViewerHost::Unload()
{
    if (!viewer_) return;
    // While the flag is set, viewerClosed leaves the viewer alone, because the reset below
    // destroys it at once after close() returns.
    unloading_ = true;
    viewer_->close();
    unloading_ = false;
    viewer_.reset();
}

void PhotoViewerHost::viewerClosed()
{
    // Still inside the viewer's own close handling: it may only go once
    // that has returned. Unload destroys it itself.
    if (unloading_ || !viewer_) return;
    // release() empties viewer_ at once, so Loaded() gives nullptr and the next Viewer() builds a
    // new viewer. The old one is deleted later from the event loop, after its close handling has
    // finished.
    viewer_.release()->deleteLater();
}

}  // namespace wexonda
