// The result grid `VSFlexGrid1`: a table model over the session's HitGrid
// (model row = grid row - 1, the header from row 0) and its view.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

namespace wexonda {

class HitGrid;

class HitGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HitGridModel(HitGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes in the rows the grid gained (or lost) since the last call, as one
    // batch.
    void Sync();

    HitGrid& Grid() { return grid_; }

private:
    HitGrid& grid_;
    int shown_ = 0;  // hit rows the view knows of
};

class HitGridView final : public QTableView {
    Q_OBJECT
public:
    explicit HitGridView(HitGrid& grid, QWidget* parent = nullptr);

    HitGridModel& Model() { return *model_; }
    // `InitializeGrid`: header texts, column widths from them in the
    // grid's font, and the hidden record column; the rows stay.
    void InitializeGrid();
    // Selects and shows the grid's current row; row 0 selects nothing.
    void ShowCurrentRow();

signals:
    // A double click or Enter on the grid.
    void rowActivated();
    // The right button pressed; the current row is the one under the pointer.
    void menuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {}

private:
    void takeCurrentRow();

    HitGridModel* model_;
    bool showingRow_ = false;
};

}  // namespace wexonda
