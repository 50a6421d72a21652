// What the main window's core drives outside itself: the main window's own
// controls (`MainView`) and the windows and printing commands that other
// subsystems provide (`MainWindowAccess`). Each has a do-nothing default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wexonda {

// The main window's controls beyond those a lookup sets (LookupView) and the
// pictures (PictureView). Texts are Windows-1252 bytes.
class MainView {
public:
    virtual ~MainView() = default;
    virtual void SetCallInputText(std::string_view) {}   // CallInput's text
    virtual void AddCallHistory(std::string_view) {}     // CallInput's drop-down list
    virtual void FocusCallInput() {}
    virtual void SetNextHitVisible(bool) {}              // ButtonNextHit
    virtual void SetPreviousHitVisible(bool) {}          // ButtonPreviousHit
    virtual void SetPrintedCaption(std::string_view) {}  // labelPrinted
    virtual void SetOnlineLookupsTicked(bool) {}         // MenuOnlineLookups' check mark
    // The text selected in DisplayText at this moment.
    virtual std::string DisplaySelection() const { return {}; }
    // Clears the clipboard, then puts the text on it.
    virtual void SetClipboardText(std::string_view) {}
    virtual std::string ClipboardText() const { return {}; }
    // Lets the event loop process the pending events once.
    virtual void ProcessPendingEvents() {}
    virtual void ShowMainWindow() {}
    // Closes the large picture viewer, which stores its place in the settings.
    virtual void UnloadPhotoViewer() {}
    // WorldMapIcon: replaces its dot by a filled circle of radius 5 degrees
    // at the position (plain degrees), colour 0x00BBGGRR.
    virtual void SetWorldMapIconDot(double /*lon*/, double /*lat*/, std::uint32_t /*colour*/) {}
};

// The one way to each window and command that another subsystem builds.
// Showing a window that is open already brings it forward with its state.
class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;
    virtual void ShowFieldSearch() {}        // FormFieldSearch
    virtual void ShowRecordEditor() {}       // FormEdit, on the current Fields
    virtual void ShowPhotoBrowser() {}       // FormBrowsePhotos, normal window state
    virtual void ShowConfiguration() {}      // FormConfiguration
    virtual void ShowLabelLayout() {}        // FormLabelLayout
    virtual void ShowInternetUpdates() {}    // FormInternetUpdates
    virtual void ToggleWorldMap() {}         // MapForm: shown when hidden, hidden when shown
    virtual void RefreshDriveBox() {}        // FormConfiguration's InputCDROM after a drive search
    // Printing (File menu and the "&Print" button).
    virtual void Print() {}
    virtual void PrintToFile() {}
    virtual void PrintToTabDelimitedFile() {}
    virtual void PrintSearchResults() {}
    virtual void EjectPage() {}
    virtual void SkipLabels() {}
};

}  // namespace wexonda
