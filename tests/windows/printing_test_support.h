// What the printing tests share: a session over a temporary folder with a
// recording printer and a main window that records its captions and focus,
// and a field-search result to print.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/session.h"

namespace printing_test {

class RecordingMainView final : public wexonda::MainView {
public:
    std::vector<std::string> printedCaptions;
    int focusCalls = 0;
    void SetPrintedCaption(std::string_view text) override { printedCaptions.emplace_back(text); }
    void FocusCallInput() override { ++focusCalls; }
    std::string Caption() const { return printedCaptions.empty() ? std::string() : printedCaptions.back(); }
};

class PrintingFixture : public ::testing::Test {
protected:
    PrintingFixture()
    {
        S().printer = &printer;
        S().main.view = &mainView;
        S().lookup.DatabaseDrive = "C:";
        S().printing.MinLeftMargin = .25;
        S().printing.MinTopMargin = .25;
    }

    wexonda::Session& S() { return *ts.session; }
    testing_support::FakePrompts& Prompts() { return ts.prompts; }

    // A looked-up record's label: name, street, city line, country.
    void SetLabel(std::string_view name)
    {
        auto& lines = S().lookup.LabelLines;
        lines = {};
        lines[2] = std::string(name);
        lines[3] = "  12 Main St";
        lines[4] = "Springfield, VA 22150";
        lines[5] = "USA";
    }

    // The texts of the prompts shown, of one kind.
    std::vector<std::string> Shown(std::string_view kind) const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) {
            if (shown.kind == kind) texts.push_back(shown.text);
        }
        return texts;
    }

    testing_support::TestSession ts{"C"};
    testing_support::RecordingPrinter printer;
    RecordingMainView mainView;
};

class RecordingLookupView final : public wexonda::LookupView {
public:
    std::vector<std::string> hitCaptions;
    void SetHitCaption(std::string_view text) override { hitCaptions.emplace_back(text); }
};

// A result grid over a countries list where K and W calls are U.S. ones
// and G calls English.
class SearchResultsFixture : public PrintingFixture {
protected:
    SearchResultsFixture()
    {
        testing_support::WriteFile(ts.Drive('C') / "ham0" / "countrys",
                                   "G     GZ    ENGLAND[G!27@14#EU$51.5%-0.1]\r\n"
                                   "K     KZ    USA[K!8@5#NA$38.9%-77.0]\r\n"
                                   "W     WZ    USA[K!8@5#NA$38.9%-77.0]\r\n");
        wexonda::LoadCountrys(S());
        S().view = &lookupView;
        S().main.hits = &grid;
    }

    // A hit of a record given as "CALL|tag=text|...".
    void AddHit(const std::string& line)
    {
        wexonda::HitRowCells cells;
        cells[wexonda::kHitGridCols - 1] = testing_support::Record(line);
        cells[0] = line.substr(0, line.find('|'));
        grid.AddRow(cells);
    }

    // n U.S. rows "Row01", ..., and an English one after every tenth.
    void AddUsRows(int n)
    {
        for (int row = 1; row <= n; ++row) {
            const std::string number = (row < 10 ? "0" : "") + std::to_string(row);
            AddHit("K" + std::to_string(row) + "AB|183=I|184=Ann|186=Row" + number +
                   "|188=1 Oak St|191=Reston|192=VA|193=20190");
            if (row % 10 == 0) AddHit("G" + std::to_string(row) + "AB|183=I|184=Bob|186=Baker");
        }
    }

    RecordingLookupView lookupView;
    wexonda::HitGrid grid;
};

}  // namespace printing_test
