// What the field search drives in its window while it runs: the status label,
// the word list, the progress bar, the Search/Stop pair, the result grid's
// format and the event loop. Questions and messages go through the session's
// prompts, not through this interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace wexonda {

// Colours are 0x00BBGGRR.
inline constexpr std::uint32_t kSearchDarkRed = 0x000080;
inline constexpr std::uint32_t kSearchLightRed = 0x0000FF;
inline constexpr std::uint32_t kSearchGreen = 0x008000;

// Every call does nothing by default: a host without a window (a tool, a
// benchmark) overrides only what it keeps.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    // LabelHits. Text and colour change separately: several steps set the
    // text and keep the colour the label has.
    virtual void SetStatusText(std::string_view /*text*/) {}
    virtual void SetStatusColour(std::uint32_t /*colour*/) {}
    // Paints the label now, before the next yield.
    virtual void RepaintStatus() {}

    // ListWords: one line per searched word ("7 - SMITH").
    virtual void ClearWords() {}
    virtual void AddWord(std::string_view /*line*/) {}

    // PictureGraph: the horizontal scale in units, a bar filled from 0 to x
    // units (the full height), and clearing.
    virtual void SetProgressScale(int /*units*/) {}
    virtual void FillProgress(int /*x*/, std::uint32_t /*colour*/) {}
    virtual void ClearProgress() {}

    // true: Search shown, Stop hidden (idle); false: Stop in Search's place.
    virtual void ShowSearchButton(bool /*shown*/) {}

    // Row `row` of the result grid has just been appended.
    virtual void RowAdded(int /*row*/) {}
    // Re-applies the result grid's format; the rows stay.
    virtual void InitializeGrid() {}

    // Lets the event loop process the pending events once (Stop, repaints).
    virtual void ProcessEvents() {}

    // Milliseconds of a monotonic clock; tests inject their own.
    virtual std::int64_t NowMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Every place where the search lets events in calls this: it yields at
    // most once per kYieldIntervalMs, so that a scan of a large index does
    // not spend its time in the event loop.
    static constexpr std::int64_t kYieldIntervalMs = 15;
    void YieldPoint() {
        const std::int64_t now = NowMilliseconds();
        if (!yielded_ || now - lastYield_ >= kYieldIntervalMs) {
            yielded_ = true;
            lastYield_ = now;
            ProcessEvents();
        }
    }

private:
    bool yielded_ = false;
    std::int64_t lastYield_ = 0;
};

}  // namespace wexonda
