// The configuration window `FormConfiguration`: the dialog in which the user
// changes the settings. Its controls show the Settings model and every edit
// goes straight into the model, so a change takes effect at once; it is
// loaded at start-up and only ever hidden.
#pragma once

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "wexonda/state/settings.h"

class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QShowEvent;

namespace wexonda {

struct Session;
class ColourSampleWidget;
class Mainscrn;

// The date line: "Current Date: " and today as "mmm dd yyyy" (English month
// names whatever the locale). With the reverse option "Current Date:  " (two
// blanks) and the date that the day-first text dd-mm-yyyy gives when read
// month first, as the system's date conversion reads it; a text that is no
// date that way is read day first.
std::string CurrentDateCaption(std::chrono::year_month_day today, bool reverse);

class FormConfiguration final : public QWidget {
    Q_OBJECT

public:
    // The colour dialog: the chosen colour (0x00BBGGRR), or nothing when it
    // was cancelled. initial is the colour the dialog returned last.
    using ColourPicker = std::function<std::optional<std::uint32_t>(std::uint32_t initial)>;
    // The font dialog, preset with the display font; nothing when cancelled.
    using FontPicker = std::function<std::optional<FontSetting>(const FontSetting& preset)>;

    // The load handler runs here: the controls show the settings and the
    // date line is set. The window stays hidden.
    FormConfiguration(Session& session, Mainscrn& mainscrn, QWidget* parent = nullptr);
    ~FormConfiguration() override;

    // Every control from the settings; nothing is written back.
    void ShowSettings();
    // The drive box from Settings::InputCDROM.
    void RefreshDriveBox();
    // The colour samples and the font button from the settings.
    void RefreshSamples();

    // `FormConfiguration.ShowCurrentDate`: the date line for today.
    void ShowCurrentDate();

    // `FormConfiguration.InputCallsign_KeyPress`: key is the character
    // code; the result is the code the box receives, 0 when swallowed. A
    // letter a to z becomes its capital; Enter looks the own station up.
    int InputCallsign_KeyPress(int key);
    void CommandLookUp_Click();
    void InputCDROM_LostFocus();
    void CheckCallsignOnLabels_Click();
    void CheckReverseMonthDay_Click();
    void ButtonLabelLayout_Click();
    void CommandDisplayTextFont_Click();
    void CommandReset_Click();
    void PictureForm_MouseDown(Qt::MouseButton button);
    void PictureDisplayText_MouseDown(Qt::MouseButton button);
    void PictureCallInput_MouseDown(Qt::MouseButton button);
    // Hides the window and brings the main window forward; nothing is
    // saved or reverted.
    void ButtonClose_Click();

    // The dialogs are QColorDialog and QFontDialog unless replaced.
    void SetColourPicker(ColourPicker picker) { colourPicker_ = std::move(picker); }
    void SetFontPicker(FontPicker picker) { fontPicker_ = std::move(picker); }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    std::optional<std::uint32_t> pickColour();
    void lookUpOwnStation();
    void checkBoxClicked(QCheckBox* box, int& setting);

    Session& session_;
    Mainscrn& mainscrn_;
    ColourPicker colourPicker_;
    FontPicker fontPicker_;
    // The colour dialog opens with the colour it returned last in this run.
    std::uint32_t lastColour_ = 0xFFFFFF;

    QLineEdit* inputCallsign_ = nullptr;
    QPushButton* commandLookUp_ = nullptr;
    QLabel* labelName_ = nullptr;
    QLabel* latitude_ = nullptr;
    QLabel* longitude_ = nullptr;
    QCheckBox* checkDisplayKilometers_ = nullptr;
    QCheckBox* checkDisplayDMS_ = nullptr;
    QCheckBox* checkCallsignOnLabels_ = nullptr;
    QCheckBox* checkOnlyUSA_ = nullptr;
    QCheckBox* checkOldStyleLabels_ = nullptr;
    QPushButton* buttonLabelLayout_ = nullptr;
    QLineEdit* inputCDROM_ = nullptr;
    QCheckBox* checkTips_ = nullptr;
    QCheckBox* checkReverseMonthDay_ = nullptr;
    QLabel* labelCurrentDate_ = nullptr;
    QPushButton* commandReset_ = nullptr;
    ColourSampleWidget* pictureForm_ = nullptr;
    ColourSampleWidget* pictureDisplayText_ = nullptr;
    ColourSampleWidget* pictureCallInput_ = nullptr;
    QPushButton* commandDisplayTextFont_ = nullptr;
    QPushButton* buttonClose_ = nullptr;
};

}  // namespace wexonda
