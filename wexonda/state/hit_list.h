// The list of hits the main window steps through: the field search's result
// grid, seen as rows of cells. Row 0 is the header, rows 1 to Rows() - 1 are
// the hits, and the last column holds each hit's tagged record text.
#pragma once

#include <string>

namespace wexonda {

// The empty default stands for "no search has been run": no rows, so
// stepping does nothing.
class HitList {
public:
    virtual ~HitList() = default;
    virtual int Rows() const { return 0; }
    virtual int Cols() const { return 0; }
    // The current hit.
    virtual int Row() const { return 0; }
    virtual void SetRow(int) {}
    // The cell's text as bytes; "" outside the grid.
    virtual std::string Cell(int /*row*/, int /*col*/) const { return {}; }
};

}  // namespace wexonda
