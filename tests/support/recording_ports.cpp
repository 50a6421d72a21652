// Recording fakes of the lookup's ports.
#include "tests/support/recording_ports.h"

#include <cstdio>

#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace testing_support {

// Most view calls only record; SetStatusText and SetStatusColour also keep the last value for
// tests to read.
void RecordingView::SetHitButtonsVisible(bool visible)
{
    owner_.Record(visible ? "hit buttons shown" : "hit buttons hidden");
}

void RecordingView::SetHitCaption(std::string_view caption)
{
    owner_.Record("hit caption '" + std::string(caption) + "'");
}

void RecordingView::SetPhotoVisible(bool visible)
{
    owner_.Record(visible ? "photo shown" : "photo hidden");
}

void RecordingView::SetStatusText(std::string_view text)
{
    statusText.assign(text);
    owner_.Record("status '" + std::string(text) + "'");
}

void RecordingView::SetStatusColour(std::uint32_t colour)
{
    statusColour = colour;
    char text[32];
    // Writes the colour as six uppercase hex digits, for example 0xFF0000 as "colour FF0000".
    std::snprintf(text, sizeof text, "colour %06X", static_cast<unsigned>(colour));
    owner_.Record(text);
}

void RecordingView::SetDisplayVisible(bool visible)
{
    owner_.Record(visible ? "display shown" : "display hidden");
}

void RecordingView::SetZoneLabels(std::string_view itu, std::string_view cq, std::string_view continent)
{
    owner_.Record("zones '" + std::string(itu) + "' '" + std::string(cq) + "' '" + std::string(continent) + "'");
}

void RecordingView::SetBusyPointer(bool busy)
{
    owner_.Record(busy ? "busy pointer" : "default pointer");
}

void RecordingPresenter::DisplayCallPhoto(wexonda::Session&, std::string_view call)
{
    owner_.Record("DisplayCallPhoto " + std::string(call));
}

void RecordingPresenter::DisplayFlag(wexonda::Session&)
{
    owner_.Record("DisplayFlag");
}

void RecordingPresenter::DisplayMap(wexonda::Session&)
{
    owner_.Record("DisplayMap");
}

// Set replaces the display text, so a PrintInfo that comes after PrintHeadingDistance drops the
// heading line.
void RecordingPresenter::PrintInfo(wexonda::Session& session)
{
    owner_.Record("PrintInfo");
    session.display.Set("RECORD " + session.lookup.fields[wexonda::FieldCallsign]);
}

void RecordingPresenter::PrintHeadingDistance(wexonda::Session& session)
{
    owner_.Record("PrintHeadingDistance");
    session.display.Append("HEADING " + session.lookup.cLat + " " + session.lookup.cLong + "\r\n");
}

void RecordingWorldMap::SelectFirstCountry()
{
    owner_.Record("SelectFirstCountry");
}

// The call is recorded before any scribbling, so the trace shows the texts that were passed in.
void RecordingWorldMap::UpdateMap(std::string& latitude, std::string& longitude, std::string& label)
{
    owner_.Record("UpdateMap " + latitude + "|" + longitude + "|" + label);
    if (scribble) {
        latitude = "scribbled";
        longitude = "scribbled";
        label = "scribbled";
    }
}

// The session keeps raw pointers to these members, so it must not call them after this object is
// gone.
void RecordingPorts::Attach(wexonda::Session& session)
{
    session.view = &view;
    session.presenter = &presenter;
    session.worldMap = &worldMap;
}

// Each call is stamped with the log size at that moment, which Trace uses to place log lines
// around it.
void RecordingPorts::Record(std::string call)
{
    entries_.push_back({log_.content.size(), std::move(call)});
}

// Drops the recorded calls and skips every log line written so far, without changing the log
// itself.
void RecordingPorts::Clear()
{
    entries_.clear();
    logStart_ = log_.content.size();
}

// Merges calls and log lines in time order. For example, with a log of "a\r\nb" when call X
// arrives and "\r\n" added later, the trace is "log:a", "X", "log:b".
std::vector<std::string> RecordingPorts::Trace() const
{
    std::vector<std::string> trace;
    std::size_t logAt = logStart_;
    // Complete log lines up to byte `until`.
    auto takeLog = [&](std::size_t until) {
        for (;;) {
            std::size_t end = log_.content.find("\r\n", logAt);
            // A line whose CR LF ends after the stamp was still being written when the call came,
            // so it is placed after the call.
            if (end == std::string::npos || end + 2 > until) return;
            trace.push_back("log:" + log_.content.substr(logAt, end - logAt));
            logAt = end + 2;
        }
    };
    for (const Entry& entry : entries_) {
        takeLog(entry.logBytes);
        trace.push_back(entry.call);
    }
    // Log lines after the last call are added too, but an unterminated tail is left out.
    takeLog(log_.content.size());
    return trace;
}

// Returns only the call texts, ignoring any log lines.
std::vector<std::string> RecordingPorts::Calls() const
{
    std::vector<std::string> calls;
    for (const Entry& entry : entries_) calls.push_back(entry.call);
    return calls;
}

}  // namespace testing_support
