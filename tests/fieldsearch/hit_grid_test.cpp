// The result grid as the hit list: header row, raw cells, current row.
#include <gtest/gtest.h>

#include <string>

#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/state/main_state.h"

namespace {

TEST(HitGrid, HeaderRowsAndCells)
{
    wexonda::HitGrid grid;
    wexonda::HitList& list = grid;
    EXPECT_EQ(list.Rows(), 1);
    EXPECT_EQ(list.Cols(), 9);
    EXPECT_EQ(list.Row(), 0);
    const std::string headers[] = {"Callsign        ", "Class",   "Name               ",
                                   "Address   ",       "City               ", "State/Prov. ",
                                   "Postal Code ",     "Country", ""};
    for (int col = 0; col < 9; ++col) EXPECT_EQ(list.Cell(0, col), headers[col]);
    EXPECT_TRUE(grid.ColHidden(8));
    EXPECT_FALSE(grid.ColHidden(7));

    // Cells are kept as given, TABs and tag bytes included.
    grid.AddRow({"W1AW", "E", "A\tB", "", "", "", "", "USA", "W1AW\xb6" "E"});
    grid.AddRow({"K1XX"});
    EXPECT_EQ(list.Rows(), 3);
    EXPECT_EQ(list.Cell(1, 2), "A\tB");
    EXPECT_EQ(list.Cell(1, 8), "W1AW\xb6" "E");
    EXPECT_EQ(list.Cell(2, 0), "K1XX");
    EXPECT_EQ(list.Cell(3, 0), "");
    EXPECT_EQ(list.Cell(1, 9), "");
    EXPECT_EQ(list.Cell(-1, 0), "");

    list.SetRow(2);
    EXPECT_EQ(list.Row(), 2);
    list.SetRow(3);  // past the last row: not taken
    EXPECT_EQ(list.Row(), 2);
    list.SetRow(-1);
    EXPECT_EQ(list.Row(), 2);

    // The format keeps the rows; clearing leaves the header alone.
    grid.InitializeGrid();
    EXPECT_EQ(list.Rows(), 3);
    EXPECT_EQ(list.Row(), 2);
    grid.Clear();
    EXPECT_EQ(list.Rows(), 1);
    EXPECT_EQ(list.Row(), 0);
    EXPECT_EQ(list.Cell(0, 0), headers[0]);
}

TEST(HitGrid, IsTheMainWindowsHitList)
{
    wexonda::MainState main;
    wexonda::HitGrid grid;
    main.hits = &grid;
    grid.AddRow({"W1AW"});
    EXPECT_EQ(main.hits->Rows(), 2);
    EXPECT_EQ(main.hits->Cell(1, 0), "W1AW");
}

}  // namespace
