// `MapForm`: the world map window. Its commands are the map core's; the
// window shows the surface and the session's map state after each of them.
#pragma once

#include <QMainWindow>

#include <functional>

#include "wexonda/state/map_state.h"
#include "wexonda/worldmap/map_options_file.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace wexonda {

struct Session;
class MapCanvas;
class PressLabel;
class QtMapSurface;

class MapForm final : public QMainWindow, public MapWindowView {
public:
    struct Commands {
        std::function<void()> showOptions;  // Options > Configuration
        std::function<void()> print;        // File > Print Map, `LabelPrint`
        std::function<void()> chart;        // File > View Heading/Distance Chart
    };

    // Created hidden at the stored place, else centred on the screen.
    MapForm(Session& session, QtMapSurface& surface, MapScreenSize screen, Commands commands,
            QWidget* parent = nullptr);
    ~MapForm() override;

    // Shown when hidden, else hidden.
    void Toggle();
    // The controls as the session's map state has them.
    void SyncFromState();

    void SetPlace(int left, int top) override;
    void SetBusyPointer(bool busy) override;

    QComboBox& CallInput() { return *callInput_; }
    QComboBox& ComboCountry() { return *comboCountry_; }
    QLabel& LabelLatLong() { return *labelLatLong_; }
    QLabel& LabelZoomPercent() { return *labelZoomPercent_; }
    PressLabel& LabelExit() { return *labelExit_; }
    PressLabel& LabelPrint() { return *labelPrint_; }
    MapCanvas& Map() { return *canvas_; }
    QAction& MenuExit() { return *menuExit_; }
    QAction& MenuConfiguration() { return *menuConfiguration_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* arrowButton(const QString& name, int kind, int x, int y);
    void enterCall();
    // The map and the controls after a command.
    void shown();

    Session& session_;
    QtMapSurface& surface_;
    MapWindowView* previousView_;
    Commands commands_;
    MapCanvas* canvas_ = nullptr;
    QComboBox* callInput_ = nullptr;
    QComboBox* comboCountry_ = nullptr;
    QPushButton* commandUp_ = nullptr;
    QPushButton* commandDown_ = nullptr;
    QPushButton* commandLeft_ = nullptr;
    QPushButton* commandRight_ = nullptr;
    QPushButton* commandZoomPlus_ = nullptr;
    QPushButton* commandZoomMinus_ = nullptr;
    QLabel* labelZoomPercent_ = nullptr;
    QLabel* labelLatLong_ = nullptr;
    PressLabel* labelExit_ = nullptr;
    PressLabel* labelPrint_ = nullptr;
    QAction* menuExit_ = nullptr;
    QAction* menuConfiguration_ = nullptr;
    bool placing_ = false;
};

}  // namespace wexonda
