// The field search's result grid as the program's hit list: a header row and
// one row of nine cells per hit, the ninth (hidden) holding the hit's cleaned
// record text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "wexonda/state/hit_list.h"

namespace wexonda {

inline constexpr int kHitGridCols = 9;
using HitRowCells = std::array<std::string, kHitGridCols>;

class HitGrid final : public HitList {
public:
    HitGrid();

    int Rows() const override { return static_cast<int>(rows_.size()) + 1; }
    int Cols() const override { return kHitGridCols; }
    int Row() const override { return row_; }
    // A row outside 0 .. Rows() - 1 is not taken.
    void SetRow(int row) override;
    std::string Cell(int row, int col) const override;

    // Appends a hit row; each cell is kept as it is (TABs included).
    void AddRow(HitRowCells cells);
    // Removes every hit (row count 1); no row is current afterwards.
    void Clear();
    // Applies the format: the header texts and the hidden last column. The
    // hit rows stay.
    void InitializeGrid();
    bool ColHidden(int col) const { return col == kHitGridCols - 1 && formatted_; }

    // The header texts of the format, without their alignment marks.
    static const HitRowCells& HeaderTexts();

private:
    std::vector<HitRowCells> rows_;
    int row_ = 0;
    bool formatted_ = false;
};

}  // namespace wexonda
