// A field-search window for tests: keeps what the search shows and records
// every call in order, with a clock that moves on by a set step at each
// reading (by default far enough for every yield point to yield).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "wexonda/fieldsearch/search_host.h"

namespace testing_support {

class RecordingSearchHost final : public wexonda::SearchHost {
public:
    // Every call as one text: "status=TEXT", "colour=0000FF", "repaint",
    // "words-clear", "word=LINE", "scale=100", "fill=37/0000FF",
    // "bar-clear", "search-shown", "stop-shown", "row=5", "format", "yield".
    std::vector<std::string> events;

    // What the controls show now.
    std::string statusText;
    std::uint32_t statusColour = 0;
    std::vector<std::string> words;
    bool searchShown = true;
    int progressScale = 0;
    int progressX = 0;  // the bar's right end, 0 when clear
    int rowsAdded = 0;
    int yields = 0;

    // Called at each yield with its number (1, 2, ...): a test presses Stop
    // here.
    std::function<void(int)> onYield;

    // Milliseconds the clock moves on at each reading.
    std::int64_t clockStep = wexonda::SearchHost::kYieldIntervalMs;

    void SetStatusText(std::string_view text) override;
    void SetStatusColour(std::uint32_t colour) override;
    void RepaintStatus() override;
    void ClearWords() override;
    void AddWord(std::string_view line) override;
    void SetProgressScale(int units) override;
    void FillProgress(int x, std::uint32_t colour) override;
    void ClearProgress() override;
    void ShowSearchButton(bool shown) override;
    void RowAdded(int row) override;
    void InitializeGrid() override;
    void ProcessEvents() override;
    std::int64_t NowMilliseconds() const override;

    // The status texts in the order set.
    std::vector<std::string> StatusTexts() const;
    // Events starting with prefix, in order.
    std::vector<std::string> EventsWith(std::string_view prefix) const;

private:
    mutable std::int64_t clock_ = 0;
};

// "0000FF" for 0x0000FF.
std::string ColourText(std::uint32_t colour);

}  // namespace testing_support
