// The result grid's rows, header and current row.
#include "wexonda/fieldsearch/hit_grid.h"

#include <utility>

namespace wexonda {

HitGrid::HitGrid()
{
    InitializeGrid();
}

const HitRowCells& HitGrid::HeaderTexts()
{
    // The format "Callsign        |Class|Name               |Address   |City
    // |State/Prov. |<Postal Code |Country|": each text sets a column's
    // width, "<" its alignment; the ninth column has no header.
    static const HitRowCells headers{
        "Callsign        ", "Class",        "Name               ", "Address   ", "City               ",
        "State/Prov. ",     "Postal Code ", "Country",             "",
    };
    return headers;
}

void HitGrid::SetRow(int row)
{
    if (row >= 0 && row < Rows()) row_ = row;
}

std::string HitGrid::Cell(int row, int col) const
{
    if (col < 0 || col >= kHitGridCols || row < 0 || row >= Rows()) return {};
    if (row == 0) return HeaderTexts()[static_cast<std::size_t>(col)];
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
}

void HitGrid::AddRow(HitRowCells cells)
{
    rows_.push_back(std::move(cells));
}

void HitGrid::Clear()
{
    rows_.clear();
    row_ = 0;
}

void HitGrid::InitializeGrid()
{
    formatted_ = true;
}

}  // namespace wexonda
