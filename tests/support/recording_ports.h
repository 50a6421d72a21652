// Recording fakes of what a lookup drives (main-window controls, record
// presentation steps, world map), with one trace that interleaves their
// calls with the log lines written meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "wexonda/state/lookup_ports.h"

namespace wexonda {
struct Session;
}

namespace testing_support {

class RecordingPorts;

class RecordingView final : public wexonda::LookupView {
public:
    explicit RecordingView(RecordingPorts& owner) : owner_(owner) {}
    void SetHitButtonsVisible(bool visible) override;
    void SetHitCaption(std::string_view caption) override;
    void SetPhotoVisible(bool visible) override;
    void SetStatusText(std::string_view text) override;
    void SetStatusColour(std::uint32_t colour) override;
    void SetDisplayVisible(bool visible) override;
    void SetZoneLabels(std::string_view itu, std::string_view cq, std::string_view continent) override;
    void SetBusyPointer(bool busy) override;

    std::string statusText;
    std::uint32_t statusColour = 0;  // what the window starts with

private:
    RecordingPorts& owner_;
};

class RecordingPresenter final : public wexonda::RecordPresenter {
public:
    explicit RecordingPresenter(RecordingPorts& owner) : owner_(owner) {}
    void DisplayCallPhoto(wexonda::Session&, std::string_view call) override;
    void DisplayFlag(wexonda::Session&) override;
    void DisplayMap(wexonda::Session&) override;
    // Sets the display text to "RECORD " and the record's callsign.
    void PrintInfo(wexonda::Session& session) override;
    // Appends "HEADING " and the capital's position.
    void PrintHeadingDistance(wexonda::Session& session) override;

private:
    RecordingPorts& owner_;
};

class RecordingWorldMap final : public wexonda::WorldMapPort {
public:
    explicit RecordingWorldMap(RecordingPorts& owner) : owner_(owner) {}
    void SelectFirstCountry() override;
    // Records "UpdateMap lat|lon|label"; with scribble set it then
    // overwrites the three texts it was given, as a careless map would.
    void UpdateMap(std::string& latitude, std::string& longitude, std::string& label) override;

    bool scribble = false;

private:
    RecordingPorts& owner_;
};

// Owns the three fakes; Attach puts them into a session.
class RecordingPorts {
public:
    explicit RecordingPorts(const MemoryLogSink& log) : log_(log) {}
    void Attach(wexonda::Session& session);

    // Every call in order, "log:" lines for the log lines written between.
    std::vector<std::string> Trace() const;
    // The calls alone.
    std::vector<std::string> Calls() const;
    void Record(std::string call);
    void Clear();

    RecordingView view{*this};
    RecordingPresenter presenter{*this};
    RecordingWorldMap worldMap{*this};

private:
    struct Entry {
        std::size_t logBytes;  // log size when the call came
        std::string call;
    };
    const MemoryLogSink& log_;
    std::size_t logStart_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace testing_support
