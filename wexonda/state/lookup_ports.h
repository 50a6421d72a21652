// What a lookup drives outside the lookup core: the main window's controls,
// the record presentation steps (photo, flag, map, record text, heading and
// distance) and the world map. Each has a do-nothing default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// Colours are 0x00BBGGRR.
inline constexpr std::uint32_t kColourWhite = 0xFFFFFF;
inline constexpr std::uint32_t kColourYellow = 0x00FFFF;

// The main window's controls a lookup sets.
class LookupView {
public:
    virtual ~LookupView() = default;
    virtual void SetHitButtonsVisible(bool) {}          // ButtonNextHit, ButtonPreviousHit
    virtual void SetHitCaption(std::string_view) {}      // LabelHits
    virtual void SetPhotoVisible(bool) {}                // Photo
    virtual void SetStatusText(std::string_view) {}      // OxbelLabel
    virtual void SetStatusColour(std::uint32_t) {}       // OxbelLabel's text colour
    virtual void SetDisplayVisible(bool) {}              // DisplayText
    virtual void SetZoneLabels(std::string_view /*itu*/, std::string_view /*cq*/,
                               std::string_view /*continent*/) {}  // LabelITU, LabelCQ, LabelContinent
    virtual void SetBusyPointer(bool) {}                 // the arrow with hourglass
    // The main window's callsign box `CallInput` as it stands.
    virtual std::string CallInputText() const { return {}; }
    // The record display's font and colour from the configuration sample.
    virtual void ApplyDisplayFont() {}
};

// The record presentation steps of a lookup.
class RecordPresenter {
public:
    virtual ~RecordPresenter() = default;
    virtual void DisplayCallPhoto(Session&, std::string_view /*call*/) {}
    virtual void DisplayFlag(Session&) {}
    virtual void DisplayMap(Session&) {}
    // Renders the current record into the display text and the label lines.
    virtual void PrintInfo(Session&) {}
    // Appends the heading and distance lines to the display text.
    virtual void PrintHeadingDistance(Session&) {}
};

// The world map window as the lookup sees it.
class WorldMapPort {
public:
    virtual ~WorldMapPort() = default;
    // Selects the first (blank) entry of the map's country list, if it has any.
    virtual void SelectFirstCountry() {}
    // Moves the map's destination; must leave the country facts alone.
    virtual void UpdateMap(std::string& /*latitude*/, std::string& /*longitude*/, std::string& /*label*/) {}
};

}  // namespace wexonda
