// The label-layout window `FormLabelLayout`: the eight layout boxes and the
// label font edit the settings at once, the preview shows the sheet as
// DrawLabels models it; OK and Cancel only hide the window.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "wexonda/state/settings.h"
#include "wexonda/windows/label_layout.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wexonda {

struct Session;

class FormLabelLayout final : public QWidget {
public:
    // The font dialog: the chosen font, or nothing when cancelled.
    using ChooseFont = std::function<std::optional<FontSetting>(const FontSetting& current, QWidget* parent)>;

    explicit FormLabelLayout(Session& session, QWidget* parent = nullptr);

    // The boxes and the font caption from the settings (after the
    // configuration was read), then DrawLabels.
    void ShowSettings();
    void DrawLabels();

    void ButtonFont_Click();
    void ButtonPrinter_Click();
    void ButtonOK_Click();
    void ButtonCancel_Click();

    const LabelLayoutPreview& Preview() const { return preview_; }
    void SetChooseFont(ChooseFont choose) { chooseFont_ = std::move(choose); }

private:
    class PictureLabels;
    void createControls();
    void showLabelFont();

    Session& session_;
    LabelLayoutPreview preview_;
    std::array<QLineEdit*, 8> boxes_{};
    QLabel* labelTopMargin_ = nullptr;
    QLabel* labelLeftMargin_ = nullptr;
    QLabel* labelFont_ = nullptr;
    QLabel* labelPrinter_ = nullptr;
    PictureLabels* pictureLabels_ = nullptr;
    QPushButton* buttonOK_ = nullptr;
    ChooseFont chooseFont_;
    bool showing_ = false;
};

}  // namespace wexonda
