// A recording stand-in for the main window as its core sees it: the lookup's
// controls, the main window's own controls and the windows of other
// subsystems, with one trace of the calls in order, and a hit list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wexonda/state/hit_list.h"
#include "wexonda/state/lookup_ports.h"
#include "wexonda/state/main_window_ports.h"
#include "wexonda/state/session.h"

namespace testing_support {

// Implements the lookup view, the main view and the main window's access to other windows in one
// object, so it answers every call the session's views make; some calls append a line to trace in
// call order, while the others store or return a public field that a test can read or preset.
class FakeMainWindow final : public wexonda::LookupView,
                             public wexonda::MainView,
                             public wexonda::MainWindowAccess {
public:
    // Must run before the code under test touches the session, and this object must outlive those
    // uses, since all three session slots keep a pointer to it.
    void Attach(wexonda::Session& session)
    {
        session.view = this;
        session.main.view = this;
        session.main.windows = this;
    }

    // LookupView
    void SetHitButtonsVisible(bool visible) override
    {
        // Sets both arrow flags together; the single-arrow setters below change one flag each and
        // leave no trace line, so only this combined call shows in trace.
        nextVisible = visible;
        previousVisible = visible;
        trace.push_back(visible ? "hit buttons shown" : "hit buttons hidden");
    }
    void SetHitCaption(std::string_view text) override { caption = text; }
    void SetPhotoVisible(bool visible) override
    {
        photoVisible = visible;
        trace.push_back(visible ? "photo shown" : "photo hidden");
    }
    void SetStatusText(std::string_view text) override { status = text; }
    void SetBusyPointer(bool busy) override { trace.push_back(busy ? "busy" : "idle"); }
    // Reads the same box field that SetCallInputText writes, so a test presets box to act as typed
    // text.
    std::string CallInputText() const override { return box; }

    // MainView
    void SetCallInputText(std::string_view text) override { box = text; }
    // Keeps every call in order, duplicates included.
    void AddCallHistory(std::string_view call) override { history.emplace_back(call); }
    void FocusCallInput() override { trace.push_back("focus"); }
    void SetNextHitVisible(bool visible) override { nextVisible = visible; }
    void SetPreviousHitVisible(bool visible) override { previousVisible = visible; }
    void SetPrintedCaption(std::string_view text) override { printedCaption = text; }
    void SetOnlineLookupsTicked(bool ticked) override { onlineTicked = ticked; }
    std::string DisplaySelection() const override { return selection; }
    void SetClipboardText(std::string_view text) override
    {
        clipboard = text;
        trace.push_back("clipboard");
    }
    std::string ClipboardText() const override { return clipboard; }
    void ProcessPendingEvents() override { trace.push_back("events"); }
    void ShowMainWindow() override { trace.push_back("show"); }
    void UnloadPhotoViewer() override { trace.push_back("unload viewer"); }

    // MainWindowAccess
    void ShowFieldSearch() override { trace.push_back("field search"); }
    void ShowRecordEditor() override { trace.push_back("editor"); }
    void ShowPhotoBrowser() override { trace.push_back("photo browser"); }
    void ShowConfiguration() override { trace.push_back("configuration"); }
    void ShowLabelLayout() override { trace.push_back("label layout"); }
    void ShowInternetUpdates() override { trace.push_back("updates"); }
    void ToggleWorldMap() override { trace.push_back("toggle map"); }

    std::string box;
    std::vector<std::string> history;
    // The "<unset>" values let a test tell a caption or status that was never set from one set to
    // empty.
    std::string caption = "<unset>";
    std::string status = "<unset>";
    std::string printedCaption = "<unset>";
    std::string selection;
    // Starts as "<old>" so a test can see whether the clipboard was overwritten.
    std::string clipboard = "<old>";
    // The visibility flags start true so that a hide shows as a change.
    bool nextVisible = true;
    bool previousVisible = true;
    bool photoVisible = true;
    bool onlineTicked = false;
    std::vector<std::string> trace;
};

// A hit list of the given tagged records (hits 1..n); column 0 holds the
// callsign, the last (third) column the record text.
class FakeHitList final : public wexonda::HitList {
public:
    explicit FakeHitList(std::vector<std::string> records = {}) : records_(std::move(records)) {}
    // Counts row 0 as a header row, so two records give Rows() of 3 and hits 1 and 2.
    int Rows() const override { return static_cast<int>(records_.size()) + 1; }
    int Cols() const override { return 3; }
    int Row() const override { return row; }
    void SetRow(int n) override { row = n; }
    std::string Cell(int r, int c) const override
    {
        // Row 0 and rows past the last record give an empty cell.
        if (r < 1 || r > static_cast<int>(records_.size())) return {};
        // Only the last column, index 2, yields the record text; every other column, 0 included,
        // is empty.
        if (c == Cols() - 1) return records_[static_cast<std::size_t>(r - 1)];
        return {};
    }

    // Starts at 0, the header row; SetRow stores any value without a range check.
    int row = 0;

private:
    std::vector<std::string> records_;
};

}  // namespace testing_support
