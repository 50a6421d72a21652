// A recording fake of the main window's pictures: every call lands in one
// trace, and Load reads a picture file written by a test as "WxH" text
// (its natural size; other text gives 0 x 0, and "unreadable" fails).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "wexonda/state/picture_view.h"

namespace testing_support {

class RecordingPictures;

class RecordingPictureBox final : public wexonda::PictureBox {
public:
    RecordingPictureBox(RecordingPictures& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    bool Load(const std::filesystem::path& file) override;
    void SetPlace(double left, double top, double width, double height) override;
    void SetSize(double width, double height) override;
    wexonda::PictureSize Size() const override { return size; }
    wexonda::PictureSize NaturalSize() const override { return natural; }

    bool visible = false;
    bool enabled = false;
    double left = 0;
    double top = 0;
    wexonda::PictureSize size;
    wexonda::PictureSize natural;
    std::filesystem::path loaded;  // the file shown last
    int loads = 0;                 // successful loads

private:
    RecordingPictures& owner_;
    std::string name_;
};

class RecordingPictures final : public wexonda::PictureView {
public:
    wexonda::PictureBox& Flag() override { return flag; }
    wexonda::PictureBox& Map() override { return map; }
    wexonda::PictureBox& Photo() override { return photo; }
    void SetPrintPhotoEnabled(bool enabled) override;
    void SetLargePhotoButton(bool enabled, bool italic) override;
    void SetLargePhotoEnabled(bool enabled) override;
    double InnerWidth() const override { return innerWidth; }
    void FocusCallInput() override;
    void Redraw() override;
    void MapViewerFollowUp() override;

    void Record(std::string call) { trace.push_back(std::move(call)); }

    RecordingPictureBox flag{*this, "Flag"};
    RecordingPictureBox map{*this, "Map"};
    RecordingPictureBox photo{*this, "Photo"};
    bool printPhotoEnabled = false;
    bool largePhotoEnabled = false;
    bool largePhotoItalic = false;
    double innerWidth = 1100;
    int focusCalls = 0;
    int redraws = 0;
    int followUps = 0;
    std::vector<std::string> trace;
};

}  // namespace testing_support
