// The main window's pictures as the record display sees them: the flag, the
// small map and the operator's photo, with the controls that follow them.
// Sizes and places are in the main window's pixels, as doubles; only the
// widget rounds them.
#pragma once

#include <filesystem>

namespace wexonda {

struct PictureSize {
    double width = 0;
    double height = 0;
};

class PictureBox {
public:
    virtual ~PictureBox() = default;
    virtual void SetVisible(bool) {}
    virtual void SetEnabled(bool) {}
    // Loads the picture, stretched to the box. False when it cannot be read.
    virtual bool Load(const std::filesystem::path&) { return false; }
    virtual void SetPlace(double /*left*/, double /*top*/, double /*width*/, double /*height*/) {}
    virtual void SetSize(double /*width*/, double /*height*/) {}
    virtual PictureSize Size() const { return {}; }
    // The natural size of the picture held, {0, 0} when none.
    virtual PictureSize NaturalSize() const { return {}; }
};

class PictureView {
public:
    virtual ~PictureView() = default;
    virtual PictureBox& Flag() { return none_; }
    virtual PictureBox& Map() { return none_; }
    virtual PictureBox& Photo() { return none_; }
    virtual void SetPrintPhotoEnabled(bool) {}                  // MenuPrintPhoto
    virtual void SetLargePhotoButton(bool /*enabled*/, bool /*italic*/) {}  // ButtonViewFullPhoto
    virtual void SetLargePhotoEnabled(bool) {}  // ButtonViewFullPhoto, its font left as it is
    virtual double InnerWidth() const { return 0; }             // the main window's client width
    virtual void FocusCallInput() {}                            // CallInput
    virtual void Redraw() {}
    // The large picture viewer's follow-up after a new small map
    // (Mainscrn.Map_Click); acts only while the viewer shows a picture.
    virtual void MapViewerFollowUp() {}

private:
    PictureBox none_;
};

}  // namespace wexonda
