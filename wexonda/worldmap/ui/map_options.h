// `MapOptions`: the map options window over the session's options model,
// with its colour preview; loaded at start-up and only ever hidden.
#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "wexonda/worldmap/map_options_file.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace wexonda {

struct Session;
class PressLabel;

class MapOptions final : public QWidget {
public:
    struct Setup {
        std::filesystem::path file = "mapoptions.cfg";
        std::function<MapScreenSize()> screen;
        // Loads the map window (a place read from the file needs it).
        std::function<void()> loadMap;
        // The preview's background, scaled to 160 x 80; null: white.
        QImage background;
    };

    MapOptions(Session& session, Setup setup, QWidget* parent = nullptr);

    void LoadConfiguration();
    // True when the file was written.
    bool SaveConfiguration();
    // `RefreshMap`: the colour preview drawn over what it holds.
    void RefreshMap();
    // The controls as the model has them.
    void ShowOptions();
    // A colour label's click: the colour dialog's choice (cancel: nothing).
    void ChooseColour(QLabel& label);

    QCheckBox& CheckDisplayLongPath() { return *checkLongPath_; }
    QLabel& LabelHomeDotColor() { return *home_; }
    QLabel& LabelDestinationDotColor() { return *destination_; }
    QLabel& LabelShortPathColor() { return *shortPath_; }
    QLabel& LabelLongPathColor() { return *longPath_; }
    QLabel& LabelReset() { return *reset_; }
    QRadioButton& OptionPortrait() { return *portrait_; }
    QRadioButton& OptionLandscape() { return *landscape_; }
    QLineEdit& TextMapWidth() { return *width_; }
    PressLabel& LabelClose() { return *close_; }
    const QImage& Preview() const { return preview_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::uint32_t& colourOf(QLabel& label);
    QLabel* colourLabel(const QString& name, const QString& caption, int x, int y, QWidget* parent);

    Session& session_;
    Setup setup_;
    QImage preview_;
    QLabel* picture_ = nullptr;
    QCheckBox* checkLongPath_ = nullptr;
    QLabel* home_ = nullptr;
    QLabel* destination_ = nullptr;
    QLabel* shortPath_ = nullptr;
    QLabel* longPath_ = nullptr;
    QLabel* reset_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QLineEdit* width_ = nullptr;
    PressLabel* close_ = nullptr;
};

}  // namespace wexonda
