// What the printing tests share: a session over a temporary folder with a
// recording printer and a main window that records its captions and focus.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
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

}  // namespace printing_test
