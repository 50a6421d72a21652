// The map windows joined to the program: the start-up loads the map options
// (and with a stored place the map window), the main window's small map
// shows and hides the map window, and the shutdown writes "mapoptions.cfg".
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/exit_hook.h"
#include "platform/protected_store.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/callsign_entry.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/mainwindow/ui/program_windows.h"
#include "wexonda/state/session.h"
#include "wexonda/worldmap/ui/map_form.h"
#include "wexonda/worldmap/ui/map_options.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "wexonda/worldmap/world_map.h"

namespace wexonda {
namespace {

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct MapProgram {
    MapProgram()
    {
        testing_support::QtTestApplication();
        // Blank pictures of the designed sizes are enough for the map surface, since the tests
        // check windows and files rather than pixels.
        pictures.SetPicture(MapPicture::Base, QImage(kBasePictureWidth, kBasePictureHeight, QImage::Format_RGB32));
        pictures.SetPicture(MapPicture::Full, QImage(kFullPictureWidth, kFullPictureHeight, QImage::Format_RGB32));
        S().presenter = &presenter;
        S().lookup.DatabaseDrive = "C:";
        S().worldMap = &map;
        // The field-search window, loaded last, reads the interests list.
        std::filesystem::create_directories(ts.Drive('C') / "ham0");
        // Without this interests file the last step of the start-up load would have nothing to
        // read.
        std::ofstream(ts.Drive('C') / "ham0" / "interest", std::ios::binary) << "---Operating\r\nDXCC DX Century Club\r\n";
        // The order matters: the configuration window and the program windows take the main
        // window, and the world map is joined only after the program windows exist.
        window = std::make_unique<Mainscrn>(S(), printer);
        configuration = std::make_unique<FormConfiguration>(S(), *window);
        windows = std::make_unique<ProgramWindows>(S(), *window, *configuration,
                                                   platform::ProtectedStore(ts.dir.Path() / "keys"));
        windows->SetWorldMap(map, surface, pictures);
    }
    ~MapProgram()
    {
        // Released in reverse order of creation, so nothing outlives the main window it refers to.
        windows.reset();
        configuration.reset();
        window.reset();
    }
    Session& S() { return *ts.session; }
    std::filesystem::path OptionsFile() const { return ts.Work() / "mapoptions.cfg"; }

    testing_support::TestSession ts{"C"};
    testing_support::RecordingPrinter printer;
    RecordDisplay presenter;
    MapPictures pictures{QString(), QString()};
    QtMapSurface surface{pictures};
    // Members start in declaration order, so the session, the pictures and the surface all exist
    // before the map is built from them.
    WorldMap map{S(), surface};
    std::unique_ptr<Mainscrn> window;
    std::unique_ptr<FormConfiguration> configuration;
    std::unique_ptr<ProgramWindows> windows;
};

TEST(MapProgramTest, StartupLoadsTheOptionsAndTheStoredPlace)
{
    MapProgram p;
    {
        std::ofstream out(p.OptionsFile(), std::ios::binary);
        out << "MAPPRINTWIDTH=6\r\nMAPTOP=1500\r\nMAPLEFT=3000\r\n";
    }
    ASSERT_TRUE(p.S().main.startup.LoadWindows);
    p.S().main.startup.LoadWindows();
    ASSERT_NE(p.windows->MapOptionsWindow(), nullptr);
    EXPECT_TRUE(p.windows->MapOptionsWindow()->isHidden());
    EXPECT_EQ(p.S().map.options.TextMapWidth, "6");
    ASSERT_NE(p.windows->MapWindow(), nullptr);
    EXPECT_TRUE(p.windows->MapWindow()->isHidden());
    // The stored place of left 3000 and top 1500 becomes the pixel position (200, 100), a division
    // by 15 on each axis.
    EXPECT_EQ(p.windows->MapWindow()->pos(), QPoint(200, 100));
}

TEST(MapProgramTest, WithoutAFileNoMapWindowIsLoaded)
{
    MapProgram p;
    p.S().main.startup.LoadWindows();
    // Without an options file there is no place to restore, so the start-up creates no map window.
    EXPECT_EQ(p.windows->MapWindow(), nullptr);
    EXPECT_FALSE(p.S().map.loaded);
}

TEST(MapProgramTest, TheSmallMapShowsThenHidesTheMapWindow)
{
    MapProgram p;
    // The first click creates and shows the map window; the second only hides it.
    WorldMapIcon_Click(p.S());
    ASSERT_NE(p.windows->MapWindow(), nullptr);
    EXPECT_TRUE(p.windows->MapWindow()->isVisible());
    WorldMapIcon_Click(p.S());
    EXPECT_TRUE(p.windows->MapWindow()->isHidden());
}

TEST(MapProgramTest, ShutdownWritesTheMapOptions)
{
    MapProgram p;
    p.S().main.startup.LoadWindows();
    p.S().map.options.TextMapWidth = "4";
    try {
        // Shutdown ends by throwing ProgramEnded, which is caught here so the test can go on to
        // read the file.
        Shutdown(p.S());
    } catch (const platform::ProgramEnded&) {
    }
    const std::string text = readFile(p.OptionsFile());
    // The file starts with the default lines and carries the changed width just before the place
    // lines.
    EXPECT_EQ(text.rfind("MAPDISPLAYLONGPATH= 0\r\nMAPHOMEDOTCOLOR=C00000\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nMAPPRINTWIDTH=4\r\nMAPTOP="), std::string::npos) << text;
    // The map window is not created to learn its place.
    EXPECT_EQ(p.windows->MapWindow(), nullptr);
}

}  // namespace
}  // namespace wexonda
