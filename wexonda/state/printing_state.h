// The printing subsystem's share of the process-wide state: where the next
// sheet label goes, the counters of the open print job and of the exports,
// the export file names, and the printer's unprintable margins.
#pragma once

#include <string>

namespace wexonda {

struct PrintingState {
    // The sheet cell (from 0, row by row) the next label fills.
    int SheetPosition = 0;
    // 1 after a sheet was sent; the next print restarts LabelsPrinted.
    int NewSheetPending = 0;
    // Labels or records printed since the last sheet change.
    int LabelsPrinted = 0;
    // The printer's unprintable left and top margins in inches, as the
    // label-layout window last computed them (0 until it could).
    double MinLeftMargin = 0;
    double MinTopMargin = 0;

    // The label text file and the tab-delimited file named this run (empty
    // until named, and again after a failed open), and what went into them.
    std::string LabelOutputFile;
    int LabelsOut = 0;
    std::string TabOutputFile;
    int TabLabelsOut = 0;
};

}  // namespace wexonda
