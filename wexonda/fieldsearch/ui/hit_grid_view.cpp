// The result grid's model and view.
#include "wexonda/fieldsearch/ui/hit_grid_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <string>
#include <string_view>

#include "platform/qt/qt_text.h"
#include "platform/text.h"
#include "wexonda/fieldsearch/hit_grid.h"

namespace wexonda {

namespace {

// Postal codes stay left-aligned even when the text is all digits; the alignment branch in data
// skips this column.
constexpr int kPostalColumn = 6;
// The last column holds each hit's record; InitializeGrid hides it and data returns nothing for
// it.
constexpr int kRecordColumn = kHitGridCols - 1;

// A cell the grid right-aligns: a plain decimal number.
bool isNumber(std::string_view text)
{
    // Blanks are trimmed and one leading sign is allowed: " -12.5 " counts as a number, while
    // "1.2.3" fails at its second point.
    text = platform::TrimBlanks(text);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // At least one digit is needed, so "", "+" and "." all give false.
    return digit;
}

}  // namespace

HitGridModel::HitGridModel(HitGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid)
{
    // Grid row 0 is the header, so a grid with 5 rows shows 4 model rows, and model row r reads
    // grid row r + 1.
    shown_ = grid_.Rows() - 1;
}

int HitGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int HitGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kHitGridCols; }

QVariant HitGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_ || index.column() >= kRecordColumn) return {};
    // The hidden record column is never converted: it is 1,500 bytes a row.
    if (role == Qt::DisplayRole) return platform::ToQString(grid_.Cell(index.row() + 1, index.column()));
    if (role == Qt::TextAlignmentRole) {
        // Alignment is worked out per cell on each request, so it follows the cell's current text.
        const bool right = index.column() != kPostalColumn && isNumber(grid_.Cell(index.row() + 1, index.column()));
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant HitGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kHitGridCols) return {};
    // Header texts come from the fixed HeaderTexts table, not from the grid's row 0.
    if (role == Qt::DisplayRole) return platform::ToQString(HitGrid::HeaderTexts()[static_cast<std::size_t>(section)]);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    return {};
}

void HitGridModel::Sync()
{
    // Only the row count is compared: a grid that shrank resets the whole model, and one that grew
    // reports a single insert (shown 4, now 7: model rows 4 to 6).
    const int rows = grid_.Rows() - 1;
    if (rows == shown_) return;
    if (rows < shown_) {
        beginResetModel();
        shown_ = rows;
        endResetModel();
        return;
    }
    beginInsertRows({}, shown_, rows - 1);
    shown_ = rows;
    endInsertRows();
}

HitGridView::HitGridView(HitGrid& grid, QWidget* parent) : QTableView(parent), model_(new HitGridModel(grid, this))
{
    setObjectName(QStringLiteral("VSFlexGrid1"));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    // A user's move to another row is written back to the grid's row, except while ShowCurrentRow
    // is the one moving the selection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex&) {
        if (!showingRow_) takeCurrentRow();
    });
}

void HitGridView::InitializeGrid()
{
    // The grid's own state is reset first; then each column gets its header text's width plus two
    // spaces.
    model_->Grid().InitializeGrid();
    const QFontMetrics metrics(font());
    const int padding = metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    for (int c = 0; c < kHitGridCols; ++c) {
        const QString text = platform::ToQString(HitGrid::HeaderTexts()[static_cast<std::size_t>(c)]);
        setColumnWidth(c, metrics.horizontalAdvance(text) + padding);
    }
    setColumnHidden(kRecordColumn, true);
    // Rows are fixed at the font's height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
}

void HitGridView::ShowCurrentRow()
{
    // Sync comes first, so a row the grid has just gained can be selected.
    model_->Sync();
    const int row = model_->Grid().Row();
    showingRow_ = true;
    // Row 0, or a row beyond those shown, clears the selection instead.
    if (row < 1 || row > model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = model_->index(row - 1, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    showingRow_ = false;
}

void HitGridView::takeCurrentRow()
{
    const QModelIndex current = selectionModel()->currentIndex();
    // With no current index, the grid's row becomes 0.
    model_->Grid().SetRow(current.isValid() ? current.row() + 1 : 0);
}

void HitGridView::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed here and not passed on, so it opens the row rather than moving the current
    // cell.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit rowActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

void HitGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click first runs as a plain press, so the row under the pointer is current, and
    // is the grid's row, before rowActivated fires.
    QTableView::mousePressEvent(event);
    event->accept();
    emit rowActivated();
}

void HitGridView::mousePressEvent(QMouseEvent* event)
{
    // A right click on a row makes it current before the menu request; a click outside any row
    // leaves the current row as it was.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        event->accept();
        emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(event);
}

}  // namespace wexonda
