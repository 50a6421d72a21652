// The settings model: the values the configuration and label-layout windows
// edit, kept exactly as stored. Code that "reads a control" reads this.
// Check boxes hold 0, 1 or 2 (greyed); each reader tests them its own way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wexonda {

// Colours are 0x00BBGGRR; a value with the high bit set is a system colour.
struct FontSetting {
    std::string name;
    double size = 0;
    bool bold = false;
    bool italic = false;
};

struct Settings {
    // The own station: callsign box and the position captions, such as
    // "38.5 N" and "77.25 W".
    std::string InputCallsign;
    std::string Latitude;
    std::string Longitude;

    int CheckDisplayKilometers = 0;
    int CheckDisplayDMS = 0;
    int CheckCallsignOnLabels = 0;
    int CheckOnlyUSA = 0;
    bool CheckOnlyUSAEnabled = false;
    int CheckOldStyleLabels = 0;
    int CheckReverseMonthDay = 0;
    int CheckTips = 1;

    // The configuration window's database drive box: "D:" and the like.
    std::string InputCDROM;

    // The Options menu's "Online Lookups" entry is checked.
    bool MenuOnlineLookups = false;

    std::uint32_t PictureFormBack = 0xFFFF80;
    std::uint32_t PictureFormFore = 0x80000012;
    std::uint32_t PictureDisplayTextBack = 0xFF0000;
    std::uint32_t PictureDisplayTextFore = 0xFFFFFF;
    std::uint32_t PictureCallInputBack = 0xFF;
    std::uint32_t PictureCallInputFore = 0xFFFFFF;

    // The photo viewer's place and size in twips when it was last closed;
    // 0 until then.
    double ViewTop = 0;
    double ViewLeft = 0;
    double ViewHeight = 0;
    double ViewWidth = 0;

    // The sample `PictureDisplayText`'s font: the record display's font.
    FontSetting DisplayTextFont{"Arial", 9.75, true, false};

    // The label-layout window's boxes, texts exactly as stored (the
    // configuration file gives them upper-cased); each reader takes the
    // number the text begins with.
    std::string TextLabelWidth = "2.625";
    std::string TextLabelHeight = "1";
    std::string TextHorizontal = ".125";
    std::string TextVertical = ".063";
    std::string TextLeftMargin = ".25";
    std::string TextTopMargin = ".25";
    std::string TextColumns = "3";
    std::string TextRows = "10";
    // The label font, kept by the label-layout window.
    FontSetting LabelFont{"Arial", 10, false, false};

    // The main window's place and size in twips. The place is empty until
    // the configuration or the window gives one, because 0 is a real place
    // (the screen's top or left edge); a size of 0 stands for the design.
    std::optional<double> MainTop;
    std::optional<double> MainLeft;
    double MainWidth = 0;
    double MainHeight = 0;

    // The field-search window's place and size in twips; 0 = the design.
    double TopField = 0;
    double LeftField = 0;
    double WidthField = 0;
    double HeightField = 0;
};

}  // namespace wexonda
