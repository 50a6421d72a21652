// The photo browser's window: the list as a view over the entries read, the
// picture fitted into its area, the letter jump, and the layout that grows
// the window back to its least size.
#include "wexonda/windows/ui/form_browse_photos.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "platform/qt/qt_text.h"
#include "platform/qt/wrapping_button.h"
#include "platform/twips.h"
#include "wexonda/state/session.h"

namespace wexonda {

// The entries as the list shows them, converted only when drawn: a list of
// a hundred thousand callsigns costs no widget per line.
class PhotoListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // beginResetModel and endResetModel bracket the swap, so the view drops its old rows and
    // selection instead of reading indexes into the replaced vector; Form_Load then selects row 0
    // itself.
    void SetEntries(std::vector<std::string> entries)
    {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }
    const std::vector<std::string>& Entries() const { return entries_; }

    // A flat list has rows only under the invalid root, so any valid parent gets 0; the count is
    // capped at INT_MAX because Qt counts rows as int, and entries past that are never shown.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid()) return 0;
        return static_cast<int>(std::min<std::size_t>(entries_.size(), static_cast<std::size_t>(INT_MAX)));
    }

    // Only the display text is given, converted from the stored bytes each time a row is drawn;
    // other roles and rows beyond rowCount return an empty QVariant.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
        return platform::ToQString(entries_[static_cast<std::size_t>(index.row())]);
    }

private:
    std::vector<std::string> entries_;
};

namespace {

// The window's first size in pixels; the constructor lays the controls out for it before the
// window is shown.
constexpr int kDesignWidth = 560;
constexpr int kDesignHeight = 420;
// Both labels keep this height; LabelPhotos gets a fixed width because its text is set only after
// the list is read, while LabelHint takes the width of its own text.
constexpr int kLabelHeight = 17;
constexpr int kLabelPhotosWidth = 110;

}  // namespace

FormBrowsePhotos::FormBrowsePhotos(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setWindowFlag(Qt::Window);
    setObjectName("FormBrowsePhotos");
    setWindowTitle(QStringLiteral("Browse Photos"));

    model_ = new PhotoListModel(this);
    listCalls_ = new QListView(this);
    listCalls_->setObjectName("ListCalls");
    listCalls_->setUniformItemSizes(true);
    listCalls_->setSelectionMode(QAbstractItemView::SingleSelection);
    listCalls_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listCalls_->setModel(model_);
    // Key presses reach the list itself but mouse presses reach its viewport, so both are
    // filtered; eventFilter tells them apart by the watched object.
    listCalls_->installEventFilter(this);
    listCalls_->viewport()->installEventFilter(this);
    // Fires for keyboard moves, for clicks on another entry and for SelectRow; the invalid index
    // left by a model reset is skipped.
    connect(listCalls_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) ListCalls_Click();
            });
    // A click on the entry already selected shows its first picture again.
    connect(listCalls_, &QListView::clicked, this, [this]() {
        // eventFilter sets pressOnCurrent_ on the press before this click arrives, so a click that
        // moved the selection is not shown twice; it is cleared so the next click starts fresh.
        if (pressOnCurrent_) ListCalls_Click();
        pressOnCurrent_ = false;
    });

    labelHint_ = new QLabel(QStringLiteral("Type a letter to jump to that section"), this);
    labelHint_->setObjectName("LabelHint");
    labelHint_->setTextFormat(Qt::PlainText);
    labelHint_->resize(labelHint_->sizeHint().width(), kLabelHeight);
    labelPhotos_ = new QLabel(this);
    labelPhotos_->setObjectName("LabelPhotos");
    labelPhotos_->setTextFormat(Qt::PlainText);
    labelPhotos_->resize(kLabelPhotosWidth, kLabelHeight);

    photo_ = new QLabel(this);
    photo_->setObjectName("Photo");
    photo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hidden until DisplayPhoto shows it through SetPhotoVisible.
    photo_->hide();

    buttonViewPhoto_ = new platform::WrappingButton(QStringLiteral("&View Big Photo/QSL"), this);
    buttonViewPhoto_->setObjectName("ButtonViewPhoto");
    // Enabled only through SetViewPhotoEnabled, once DisplayPhoto has run for an entry.
    buttonViewPhoto_->setEnabled(false);
    connect(buttonViewPhoto_, &QPushButton::clicked, this, [this]() { ButtonViewPhoto_Click(); });
    buttonExit_ = new QPushButton(QStringLiteral("E&xit"), this);
    buttonExit_->setObjectName("ButtonExit");
    connect(buttonExit_, &QPushButton::clicked, this, [this]() { ButtonExit_Click(); });

    resize(kDesignWidth, kDesignHeight);
    // Called directly so the controls have their places before any resize event is delivered.
    Form_Resize();
}

FormBrowsePhotos::~FormBrowsePhotos()
{
    // Removed before the base destructor deletes the list and its viewport, so no event during
    // their teardown reaches this object's filter.
    listCalls_->viewport()->removeEventFilter(this);
    listCalls_->removeEventFilter(this);
}

void FormBrowsePhotos::ShowBrowser()
{
    // loaded_ makes the list be read once per window; after Exit hides it, a later call only shows
    // it again.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    // showNormal also restores a minimized window; raise and activateWindow bring it to the front.
    showNormal();
    raise();
    activateWindow();
}

const std::vector<std::string>& FormBrowsePhotos::Entries() const { return model_->Entries(); }

int FormBrowsePhotos::SelectedRow() const
{
    const QModelIndex current = listCalls_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FormBrowsePhotos::SelectRow(int row)
{
    // A row outside the list gives an invalid index.
    listCalls_->setCurrentIndex(model_->index(row, 0));
}

void FormBrowsePhotos::Form_Load()
{
    PhotoList list = ReadPhotoList(session_);
    // A failed read is only reported: the model and the caption are still set from whatever
    // entries the list holds.
    if (!list.read) session_.services.prompts.Message(kNoPhotosMessage);
    // Counted before the move, which leaves list.entries without its elements.
    const std::size_t count = list.entries.size();
    model_->SetEntries(std::move(list.entries));
    labelPhotos_->setText(platform::ToQString(PhotoCountCaption(count)));
    // Selecting row 0 fires currentChanged, which shows that entry's picture.
    if (count > 0) SelectRow(0);
}

void FormBrowsePhotos::ListCalls_Click()
{
    const int row = SelectedRow();
    if (row < 0) return;
    // The last argument, 0 here and 1 from the View button, selects which of the entry's pictures
    // DisplayPhoto shows.
    DisplayPhoto(session_, *this, Entries()[static_cast<std::size_t>(row)], 0);
}

void FormBrowsePhotos::ButtonViewPhoto_Click()
{
    const int row = SelectedRow();
    if (row >= 0) DisplayPhoto(session_, *this, Entries()[static_cast<std::size_t>(row)], 1);
    // The focus goes back to the list so that typed letters keep jumping.
    listCalls_->setFocus();
}

// The window and its list are kept; ShowBrowser shows them again without reading the list.
void FormBrowsePhotos::ButtonExit_Click() { hide(); }

void FormBrowsePhotos::Form_Resize()
{
    // A minimized window is neither laid out nor grown.
    if (isMinimized()) return;
    const double w = width();
    const double h = height();
    // The window grows once this resize is over: a resize from inside its
    // own event would come back before the controls were placed.
    if ((w < kBrowserMinWidth || h < kBrowserMinHeight) && !growPending_) {
        growPending_ = true;
        QTimer::singleShot(0, this, [this]() { growToMinimum(); });
    }
    // Each place comes in doubles; a negative width or height keeps the control's current size,
    // any other is rounded and held at 0 or more.
    for (const BrowserPlace& place : BrowserPlacement(w, h)) {
        QWidget* widget = nullptr;
        switch (place.control) {
        case BrowserControl::ListCalls: widget = listCalls_; break;
        case BrowserControl::LabelHint: widget = labelHint_; break;
        case BrowserControl::LabelPhotos: widget = labelPhotos_; break;
        case BrowserControl::Photo: widget = photo_; break;
        case BrowserControl::ButtonViewPhoto: widget = buttonViewPhoto_; break;
        case BrowserControl::ButtonExit: widget = buttonExit_; break;
        }
        const int width = place.width < 0 ? widget->width() : std::max(qRound(place.width), 0);
        const int height = place.height < 0 ? widget->height() : std::max(qRound(place.height), 0);
        widget->setGeometry(qRound(place.left), qRound(place.top), width, height);
    }
    // The picture is fitted again to the photo area's new size.
    showPicture();
}

void FormBrowsePhotos::growToMinimum()
{
    // Cleared first, so a resize that still leaves the window too small can schedule another grow.
    growPending_ = false;
    if (isMinimized()) return;
    // Qt sizes a window without its frame, so outer and inner are one here.
    const int grownWidth = qRound(platform::GrownOuterSize(width(), width(), kBrowserMinWidth, kBrowserGrowStepTwips));
    const int grownHeight = qRound(platform::GrownOuterSize(height(), height(), kBrowserMinHeight, kBrowserGrowStepTwips));
    // Resized only on a change; that resize comes back through resizeEvent and Form_Resize with
    // the grown size.
    if (grownWidth != width() || grownHeight != height()) resize(grownWidth, grownHeight);
}

void FormBrowsePhotos::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the controls are placed for the new size.
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FormBrowsePhotos::SetPhotoVisible(bool visible) { photo_->setVisible(visible); }

bool FormBrowsePhotos::LoadPhoto(const std::filesystem::path& file)
{
    QImage picture;
    // On failure picture_ keeps the previous picture and the label is left as it was.
    if (!picture.load(QFile::decodeName(file.c_str())) || picture.isNull()) return false;
    picture_ = std::move(picture);
    showPicture();
    return true;
}

void FormBrowsePhotos::SetViewPhotoEnabled(bool enabled) { buttonViewPhoto_->setEnabled(enabled); }

void FormBrowsePhotos::RedrawPhoto() { photo_->update(); }

// A picture larger than the area is shrunk to fit it, keeping its
// proportions; a smaller one keeps its natural size.
void FormBrowsePhotos::showPicture()
{
    // Until a picture has loaded, the label is left untouched.
    if (picture_.isNull()) return;
    const QSize area = photo_->size();
    // An area of zero width or height shows nothing rather than a picture scaled to nothing.
    if (area.isEmpty()) {
        photo_->clear();
        return;
    }
    // For example, an 800 by 600 picture in a 400 by 400 area is shown at 400 by 300; a 300 by 200
    // one stays 300 by 200.
    if (picture_.width() > area.width() || picture_.height() > area.height()) {
        photo_->setPixmap(QPixmap::fromImage(picture_.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        photo_->setPixmap(QPixmap::fromImage(picture_));
    }
}

bool FormBrowsePhotos::jumpToLetter(const QKeyEvent& key)
{
    // Keys with Ctrl, Alt or Meta go on to the list unchanged.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    // Only a single letter or digit jumps; arrows, Home and the like stay with the list.
    if (text.size() != 1 || !text[0].isLetterOrNumber()) return false;
    const std::string typed = platform::FromQString(text);
    const int row = SelectedRow();
    // With no selection, the entry count is passed as the current position.
    const std::size_t current = row < 0 ? Entries().size() : static_cast<std::size_t>(row);
    const std::optional<std::size_t> next = NextEntryStartingWith(Entries(), current, typed[0]);
    if (next) {
        SelectRow(static_cast<int>(*next));
        listCalls_->scrollTo(listCalls_->currentIndex());
    }
    // The key is consumed even when no entry matches, so the list's own keyboard search never
    // moves the selection.
    return true;
}

bool FormBrowsePhotos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listCalls_ && event->type() == QEvent::KeyPress) {
        if (jumpToLetter(static_cast<const QKeyEvent&>(*event))) return true;
    } else if (watched == listCalls_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto& press = static_cast<const QMouseEvent&>(*event);
        const QModelIndex under = listCalls_->indexAt(press.position().toPoint());
        // Recorded at the press because a click on the entry already current fires no
        // currentChanged; the clicked handler uses this to show it again.
        pressOnCurrent_ = under.isValid() && under == listCalls_->currentIndex();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace wexonda
