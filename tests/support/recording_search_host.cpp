// The recording field-search window of the tests.
#include "tests/support/recording_search_host.h"

#include <cstdio>

namespace testing_support {

// For example, 0x00FF00 gives "00FF00"; the 16-byte buffer also holds colours that need more than
// six digits.
std::string ColourText(std::uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour));
    return text;
}

// Each setter stores the value and appends an event, so tests can check either the final state or
// the order of events.
void RecordingSearchHost::SetStatusText(std::string_view text)
{
    statusText.assign(text);
    events.push_back("status=" + statusText);
}

void RecordingSearchHost::SetStatusColour(std::uint32_t colour)
{
    statusColour = colour;
    events.push_back("colour=" + ColourText(colour));
}

void RecordingSearchHost::RepaintStatus()
{
    events.emplace_back("repaint");
}

void RecordingSearchHost::ClearWords()
{
    words.clear();
    events.emplace_back("words-clear");
}

void RecordingSearchHost::AddWord(std::string_view line)
{
    words.emplace_back(line);
    events.push_back("word=" + std::string(line));
}

void RecordingSearchHost::SetProgressScale(int units)
{
    progressScale = units;
    events.push_back("scale=" + std::to_string(units));
}

void RecordingSearchHost::FillProgress(int x, std::uint32_t colour)
{
    progressX = x;
    events.push_back("fill=" + std::to_string(x) + "/" + ColourText(colour));
}

void RecordingSearchHost::ClearProgress()
{
    progressX = 0;
    events.emplace_back("bar-clear");
}

// False records "stop-shown", meaning the window shows the stop button in place of the search
// button.
void RecordingSearchHost::ShowSearchButton(bool shown)
{
    searchShown = shown;
    events.emplace_back(shown ? "search-shown" : "stop-shown");
}

void RecordingSearchHost::RowAdded(int row)
{
    ++rowsAdded;
    events.push_back("row=" + std::to_string(row));
}

void RecordingSearchHost::InitializeGrid()
{
    events.emplace_back("format");
}

// onYield receives the running yield count, so a test can act at a chosen yield, such as the
// third.
void RecordingSearchHost::ProcessEvents()
{
    ++yields;
    events.emplace_back("yield");
    if (onYield) onYield(yields);
}

// Each call advances clock_ by clockStep, so time passes only when it is read: with a step of 100,
// successive readings differ by 100.
std::int64_t RecordingSearchHost::NowMilliseconds() const
{
    clock_ += clockStep;
    return clock_;
}

// rfind with a start position of 0 tests for the prefix, and substr(7) removes the seven
// characters of "status=".
std::vector<std::string> RecordingSearchHost::StatusTexts() const
{
    std::vector<std::string> texts;
    for (const std::string& event : events) {
        if (event.rfind("status=", 0) == 0) texts.push_back(event.substr(7));
    }
    return texts;
}

// substr clamps to the event's length, so an event shorter than the prefix never matches; an empty
// prefix matches every event.
std::vector<std::string> RecordingSearchHost::EventsWith(std::string_view prefix) const
{
    std::vector<std::string> found;
    for (const std::string& event : events) {
        if (std::string_view(event).substr(0, prefix.size()) == prefix) found.push_back(event);
    }
    return found;
}

}  // namespace testing_support
