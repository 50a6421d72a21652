// The configuration window: its controls at their design places, the
// binding of every control to the Settings model, the own-station look-up,
// the colour and font choices, the reset and the date line.
#include "wexonda/mainwindow/ui/form_configuration.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QEvent>
#include <QFont>
#include <QFontDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtGlobal>

#include <array>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "platform/cp1252.h"
#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/wrapping_button.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/mainwindow/ui/control_factory.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/state/session.h"

namespace wexonda {

// A colour sample: a plain area in the setting's colours that reports the
// mouse button pressed on it.
class ColourSampleWidget final : public QWidget {
public:
    // With the background auto-filled, the palette's Window colour set by SetColours paints the
    // whole area.
    explicit ColourSampleWidget(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

    // The back value fills the area and the fore value becomes the palette's text colour. Nothing
    // is stored: the values come from Settings each time RefreshSamples runs.
    void SetColours(std::uint32_t back, std::uint32_t fore)
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, SettingColour(back, Qt::white));
        colours.setColor(QPalette::WindowText, SettingColour(fore, Qt::black));
        setPalette(colours);
    }
    // A later call replaces the earlier handler.
    void SetMouseDownHandler(std::function<void(Qt::MouseButton)> handler) { onMouseDown_ = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The press is accepted so it does not travel on to the configuration window underneath.
        event->accept();
        if (onMouseDown_) onMouseDown_(event->button());
    }

private:
    std::function<void(Qt::MouseButton)> onMouseDown_;
};

namespace {

// Colours are stored with red in the low byte and blue in the high byte, as settingFromColour
// builds them. So kHeadingBack 0xFF0000 is pure blue and kRed 0x0000FF is pure red.
constexpr std::uint32_t kFormBack = 0xC0C0C0;
constexpr std::uint32_t kHeadingBack = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kDesignWindowBack = 0xFFFF80;
// These are the window's client size in twips. Every place() call below also takes twips and
// converts them through px.
constexpr double kClientWidth = 7425;
constexpr double kClientHeight = 7215;

int px(double twips) { return platform::TwipsToPixels(twips); }

void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// A check box holds 0, 1 or 2 (greyed). Only the configuration file can
// grey it: a click turns a ticked or greyed box off and an empty one on.
// The design's two-line boxes wrap their caption; the "wordWrap" property
// marks them.
class CheckValueBox final : public QCheckBox {
public:
    // Tristate is needed only so showCheckValue can display the greyed value 2; nextCheckState
    // keeps clicks from ever reaching it.
    CheckValueBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) { setTristate(true); }

    void SetWordWrap(bool wrap)
    {
        setProperty("wordWrap", wrap);
        update();
    }

protected:
    // A click maps Unchecked to Checked and both Checked and PartiallyChecked to Unchecked. The
    // greyed state can therefore be left but never entered by the user.
    void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }

    // Unwrapped boxes use the normal painting. Wrapped ones draw the indicator with an empty
    // caption, then draw the caption wrapped inside the style's contents rectangle.
    void paintEvent(QPaintEvent* event) override
    {
        if (!property("wordWrap").toBool()) {
            QCheckBox::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
        option.text = caption;
        // The caption is restored before asking for the contents rectangle, so the area is
        // measured for the real text.
        const QRect area = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        style()->drawItemText(&painter, area, flags, palette(), isEnabled(), caption, QPalette::WindowText);
    }
};

int checkValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    // The switch covers all three states; this return only serves a value outside them.
    return 0;
}

void showCheckValue(QCheckBox* box, int value)
{
    // Any value other than 1 or 2 shows as empty. A stored 5, for example, shows unticked, and the
    // next click stores 1.
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Draws a plain rule 7320 twips long at lineTop, with the heading label vertically centred on it,
// 120 twips from the left. qMax keeps a heading near the top edge, such as the one at 180, from
// being moved above the window.
void makeHeading(QWidget* parent, const char* name, const QString& text, double lineTop)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setGeometry(0, px(lineTop), px(7320), 1);

    QLabel* heading = makeLabel(parent, name, text, platform::DesignFont(12, true));
    heading->setAutoFillBackground(true);
    QPalette colours = heading->palette();
    colours.setColor(QPalette::Window, SettingColour(kHeadingBack, Qt::blue));
    colours.setColor(QPalette::WindowText, SettingColour(kWhite, Qt::white));
    heading->setPalette(colours);
    heading->adjustSize();
    heading->move(px(120), qMax(0, px(lineTop) - heading->height() / 2));
}

// The inverse of the stored layout: QColor(255, 0, 0) gives 0x0000FF, which equals kRed.
std::uint32_t settingFromColour(const QColor& colour)
{
    return (static_cast<std::uint32_t>(colour.blue()) << 16) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           static_cast<std::uint32_t>(colour.red());
}

// Takes the local calendar date. When the local time fails, a zero date comes back, which is not
// ok(), so CurrentDateCaption shows only its prefix.
std::chrono::year_month_day today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return std::chrono::year_month_day{};
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace

std::string CurrentDateCaption(std::chrono::year_month_day date, bool reverse)
{
    // For example, 2024-03-05 becomes 2024-05-03, while 2024-03-25 stays as it is because month 25
    // is not valid.
    if (reverse) {
        // The text dd-mm-yyyy read month first: day and month trade places
        // unless that is no date.
        const std::chrono::year_month_day swapped{date.year(),
                                                  std::chrono::month{static_cast<unsigned>(date.day())},
                                                  std::chrono::day{static_cast<unsigned>(date.month())}};
        if (swapped.ok()) date = swapped;
    }
    // With reverse on, the caption carries two spaces after the colon, and without it one. This
    // holds both here and below.
    if (!date.ok()) return reverse ? "Current Date:  " : "Current Date: ";
    const std::string text = platform::FormatDate(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                                  static_cast<unsigned>(date.day()), "mmm dd yyyy");
    return (reverse ? "Current Date:  " : "Current Date: ") + text;
}

FormConfiguration::FormConfiguration(Session& session, Mainscrn& mainscrn, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), mainscrn_(mainscrn)
{
    setObjectName(QStringLiteral("FormConfiguration"));
    setWindowTitle(QStringLiteral("Configuration"));
    setFixedSize(px(kClientWidth), px(kClientHeight));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, SettingColour(kFormBack, Qt::lightGray));
    setPalette(colours);

    // The controls must exist before the colour listener or ShowSettings can touch them.
    createControls();
    // The main window calls this back when its colours change, so the samples follow. The
    // destructor clears it so no call reaches a destroyed window.
    mainscrn_.SetColourListener([this]() { RefreshSamples(); });

    // Form_Load: the controls and the date line as with the option off.
    ShowSettings();
    // ShowCurrentDate applies the reverse setting later, when its box is clicked.
    labelCurrentDate_->setText(platform::ToQString(CurrentDateCaption(today(), false)));
}

FormConfiguration::~FormConfiguration() { mainscrn_.SetColourListener({}); }

void FormConfiguration::createControls()
{
    const QFont plain = platform::DesignFont(8.25, false);
    const QFont bold12 = platform::DesignFont(12, true);
    // Controls not given a font of their own, such as the check boxes and line edits, inherit this
    // one.
    setFont(plain);

    makeHeading(this, "LabelBeamHeading", QStringLiteral(" Beam Heading & Distance "), 180);
    makeHeading(this, "LabelMailingLabels", QStringLiteral(" Mailing Labels "), 2160);
    makeHeading(this, "LabelCDROM", QStringLiteral(" CD-ROM"), 3600);
    makeHeading(this, "LabelAppearance", QStringLiteral(" Appearance"), 4200);

    // Created in the tab order.
    place(makeLabel(this, "LabelYourCallsign", QStringLiteral("Your Callsign:"), bold12), 240, 480, 1770, 300);
    inputCallsign_ = new QLineEdit(this);
    inputCallsign_->setObjectName(QStringLiteral("InputCallsign"));
    // At most 10 characters can be typed. The eventFilter's insert path relies on this limit,
    // because a full box refuses the character.
    inputCallsign_->setMaxLength(10);
    place(inputCallsign_, 2040, 480, 1215, 375);
    // The filter upper-cases keys, runs the look-up on Enter and selects all text on focus.
    inputCallsign_->installEventFilter(this);

    commandLookUp_ = new QPushButton(QStringLiteral("Look Up"), this);
    commandLookUp_->setObjectName(QStringLiteral("CommandLookUp"));
    // Without this, Enter in a line edit could press the button. Enter in the callsign box is
    // handled by the filter instead.
    commandLookUp_->setAutoDefault(false);
    place(commandLookUp_, 3480, 480, 975, 375);

    labelName_ = makeLabel(this, "LabelName", QString(), plain);
    place(labelName_, 4800, 480, 2415, 375);

    place(makeLabel(this, "LabelLatitudeCaption", QStringLiteral("Latitude:"), plain), 480, 960, 750, 240);
    place(makeLabel(this, "LabelLongitudeCaption", QStringLiteral("Longitude:"), plain), 3120, 960, 930, 240);
    latitude_ = makeLabel(this, "Latitude", QString(), plain);
    place(latitude_, 1200, 960, 1575, 255);
    longitude_ = makeLabel(this, "Longitude", QString(), plain);
    place(longitude_, 4080, 960, 1575, 255);

    auto checkBox = [this](const char* name, const QString& caption, double l, double t, double w, double h) {
        auto* box = new CheckValueBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        place(box, l, t, w, h);
        return box;
    };
    checkDisplayKilometers_ =
        checkBox("CheckDisplayKilometers", QStringLiteral("Display distances in Kilometers"), 480, 1320, 3735, 375);
    checkDisplayDMS_ =
        checkBox("CheckDisplayDMS", QStringLiteral("Display lat/long in degrees, min, sec"), 480, 1680, 6135, 375);
    checkCallsignOnLabels_ =
        checkBox("CheckCallsignOnLabels", QStringLiteral("Print Callsign on Labels"), 2520, 2280, 2775, 375);
    checkOnlyUSA_ = checkBox("CheckOnlyUSA", QStringLiteral("Only Print USA callsigns"), 2880, 2640, 3495, 375);
    checkOldStyleLabels_ =
        checkBox("CheckOldStyleLabels", QStringLiteral("Old Style Label Printing"), 2520, 3000, 3375, 375);

    buttonLabelLayout_ = new QPushButton(QStringLiteral("Label Layout"), this);
    buttonLabelLayout_->setObjectName(QStringLiteral("ButtonLabelLayout"));
    buttonLabelLayout_->setAutoDefault(false);
    place(buttonLabelLayout_, 240, 2880, 1455, 495);

    place(makeLabel(this, "LabelDriveLetter", QStringLiteral("Drive Letter:"), bold12), 1680, 3720, 1605, 300);
    inputCDROM_ = new QLineEdit(this);
    inputCDROM_->setObjectName(QStringLiteral("InputCDROM"));
    // Two characters are enough for a drive such as "D:". A single letter is completed on focus
    // loss.
    inputCDROM_->setMaxLength(2);
    place(inputCDROM_, 3240, 3720, 495, 375);
    // Focus loss is caught in eventFilter, which calls InputCDROM_LostFocus.
    inputCDROM_->installEventFilter(this);

    checkTips_ = checkBox("CheckTips", QStringLiteral("Show \"Did you know?\" tips"), 3360, 4320, 5295, 255);
    CheckValueBox* reverseMonthDay = checkBox(
        "CheckReverseMonthDay", QStringLiteral("Reverse Month and Day to fix date format problems"), 3360, 4560, 3975,
        495);
    // paintEvent reads the wrap setting from the property, so the box must be repainted after
    // this.
    reverseMonthDay->SetWordWrap(true);
    checkReverseMonthDay_ = reverseMonthDay;

    labelCurrentDate_ = makeLabel(this, "LabelCurrentDate", QString(), plain);
    place(labelCurrentDate_, 360, 4680, 2895, 375);

    commandReset_ = new platform::WrappingButton(QStringLiteral("Reset to Default"), this);
    commandReset_->setObjectName(QStringLiteral("CommandReset"));
    commandReset_->setAutoDefault(false);
    place(commandReset_, 360, 5280, 1215, 615);

    QLabel* help = makeLabel(
        this, "LabelColourHelp",
        QStringLiteral("Left-click an area to change background color.  Right-click an area to change Text color."),
        plain);
    help->setWordWrap(true);
    place(help, 1920, 5280, 1860, 1740);

    pictureForm_ = new ColourSampleWidget(this);
    pictureForm_->setObjectName(QStringLiteral("PictureForm"));
    place(pictureForm_, 3840, 5160, 2535, 1935);
    pictureDisplayText_ = new ColourSampleWidget(this);
    pictureDisplayText_->setObjectName(QStringLiteral("PictureDisplayText"));
    place(pictureDisplayText_, 3960, 5280, 1935, 1455);
    pictureCallInput_ = new ColourSampleWidget(this);
    pictureCallInput_->setObjectName(QStringLiteral("PictureCallInput"));
    place(pictureCallInput_, 4080, 6840, 375, 135);

    commandDisplayTextFont_ = new platform::WrappingButton(QStringLiteral("Data Display Font"), this);
    commandDisplayTextFont_->setObjectName(QStringLiteral("CommandDisplayTextFont"));
    commandDisplayTextFont_->setAutoDefault(false);
    place(commandDisplayTextFont_, 240, 6000, 1575, 1095);

    buttonClose_ = new QPushButton(QStringLiteral("&Close"), this);
    buttonClose_->setObjectName(QStringLiteral("ButtonClose"));
    buttonClose_->setAutoDefault(false);
    place(buttonClose_, 6480, 6600, 855, 495);

    Settings& settings = session_.settings;
    // Only the user's edits reach the model: a box that had to cut a stored
    // text to its length must not hand the cut text back.
    connect(inputCallsign_, &QLineEdit::textEdited, this,
            [this](const QString& text) { session_.settings.InputCallsign = platform::FromQString(text); });
    connect(inputCDROM_, &QLineEdit::textEdited, this,
            [this](const QString& text) { session_.settings.InputCDROM = platform::FromQString(text); });
    connect(commandLookUp_, &QPushButton::clicked, this, [this]() { CommandLookUp_Click(); });
    connect(checkDisplayKilometers_, &QCheckBox::clicked, this,
            [this, &settings]() { checkBoxClicked(checkDisplayKilometers_, settings.CheckDisplayKilometers); });
    connect(checkDisplayDMS_, &QCheckBox::clicked, this,
            [this, &settings]() { checkBoxClicked(checkDisplayDMS_, settings.CheckDisplayDMS); });
    // checkBoxClicked stores the new value first, so CheckCallsignOnLabels_Click reads the value
    // just clicked.
    connect(checkCallsignOnLabels_, &QCheckBox::clicked, this, [this, &settings]() {
        checkBoxClicked(checkCallsignOnLabels_, settings.CheckCallsignOnLabels);
        CheckCallsignOnLabels_Click();
    });
    connect(checkOnlyUSA_, &QCheckBox::clicked, this,
            [this, &settings]() { checkBoxClicked(checkOnlyUSA_, settings.CheckOnlyUSA); });
    connect(checkOldStyleLabels_, &QCheckBox::clicked, this,
            [this, &settings]() { checkBoxClicked(checkOldStyleLabels_, settings.CheckOldStyleLabels); });
    connect(checkTips_, &QCheckBox::clicked, this,
            [this, &settings]() { checkBoxClicked(checkTips_, settings.CheckTips); });
    // As above, the value is stored before ShowCurrentDate reads it.
    connect(checkReverseMonthDay_, &QCheckBox::clicked, this, [this, &settings]() {
        checkBoxClicked(checkReverseMonthDay_, settings.CheckReverseMonthDay);
        CheckReverseMonthDay_Click();
    });
    connect(buttonLabelLayout_, &QPushButton::clicked, this, [this]() { ButtonLabelLayout_Click(); });
    connect(commandDisplayTextFont_, &QPushButton::clicked, this, [this]() { CommandDisplayTextFont_Click(); });
    connect(commandReset_, &QPushButton::clicked, this, [this]() { CommandReset_Click(); });
    connect(buttonClose_, &QPushButton::clicked, this, [this]() { ButtonClose_Click(); });
    pictureForm_->SetMouseDownHandler([this](Qt::MouseButton button) { PictureForm_MouseDown(button); });
    pictureDisplayText_->SetMouseDownHandler([this](Qt::MouseButton button) { PictureDisplayText_MouseDown(button); });
    pictureCallInput_->SetMouseDownHandler([this](Qt::MouseButton button) { PictureCallInput_MouseDown(button); });
}

void FormConfiguration::checkBoxClicked(QCheckBox* box, int& setting) { setting = checkValue(box); }

// Pushes the model into every control. setText does not emit textEdited, so this never writes a
// value back into Settings.
void FormConfiguration::ShowSettings()
{
    const Settings& settings = session_.settings;
    inputCallsign_->setText(platform::ToQString(settings.InputCallsign));
    latitude_->setText(platform::ToQString(settings.Latitude));
    longitude_->setText(platform::ToQString(settings.Longitude));
    showCheckValue(checkDisplayKilometers_, settings.CheckDisplayKilometers);
    showCheckValue(checkDisplayDMS_, settings.CheckDisplayDMS);
    showCheckValue(checkCallsignOnLabels_, settings.CheckCallsignOnLabels);
    showCheckValue(checkOnlyUSA_, settings.CheckOnlyUSA);
    // The Only USA box's enabled state comes from its own stored flag, not from the callsign box's
    // value.
    checkOnlyUSA_->setEnabled(settings.CheckOnlyUSAEnabled);
    showCheckValue(checkOldStyleLabels_, settings.CheckOldStyleLabels);
    showCheckValue(checkTips_, settings.CheckTips);
    showCheckValue(checkReverseMonthDay_, settings.CheckReverseMonthDay);
    RefreshDriveBox();
    RefreshSamples();
}

void FormConfiguration::RefreshDriveBox() { inputCDROM_->setText(platform::ToQString(session_.settings.InputCDROM)); }

void FormConfiguration::RefreshSamples()
{
    const Settings& settings = session_.settings;
    pictureForm_->SetColours(settings.PictureFormBack, settings.PictureFormFore);
    pictureDisplayText_->SetColours(settings.PictureDisplayTextBack, settings.PictureDisplayTextFore);
    pictureCallInput_->SetColours(settings.PictureCallInputBack, settings.PictureCallInputFore);
    FontSetting font = settings.DisplayTextFont;
    // The button takes the name, size and bold of the display font.
    font.italic = false;
    // The display sample takes the full font, italic included; only the button's copy drops
    // italic.
    pictureDisplayText_->setFont(SettingFont(settings.DisplayTextFont));
    commandDisplayTextFont_->setFont(SettingFont(font));
    commandDisplayTextFont_->update();
}

void FormConfiguration::ShowCurrentDate()
{
    // Only a value of exactly 1 reverses the date; a greyed 2 counts as off.
    labelCurrentDate_->setText(
        platform::ToQString(CurrentDateCaption(today(), session_.settings.CheckReverseMonthDay == 1)));
}

// Returns the character to insert: 'k' (107) becomes 'K' (75), and other keys come back unchanged.
// Enter (13) runs the look-up and returns 0, meaning nothing is inserted.
int FormConfiguration::InputCallsign_KeyPress(int key)
{
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    if (key == 13) {
        lookUpOwnStation();
        return 0;
    }
    return key;
}

// The button takes the same path as Enter in the box.
void FormConfiguration::CommandLookUp_Click() { InputCallsign_KeyPress(13); }

void FormConfiguration::lookUpOwnStation()
{
    LookupState& state = session_.lookup;
    // The model is read, not the box. It holds the user's last edit or the stored value, trimmed
    // and upper-cased.
    const std::string call = platform::UpperCaseAscii(platform::TrimBlanks(session_.settings.InputCallsign));
    // An empty box names no station: the stored home position and the
    // record on show stay as they are.
    if (call.empty()) return;
    state.CurrentCall = call;
    LookupCall(session_, call);

    std::string latitude = state.fields[FieldLatitude];
    std::string longitude = state.fields[FieldLongitude];
    // A leading minus turns into a hemisphere letter: "-33.9" becomes "33.9 S" and "151.2" becomes
    // "151.2 E". Longitude works the same way with W and E.
    if (!latitude.empty() && latitude.front() == '-') {
        latitude = latitude.substr(1) + " S";
    } else {
        latitude += " N";
    }
    if (!longitude.empty() && longitude.front() == '-') {
        longitude = longitude.substr(1) + " W";
    } else {
        longitude += " E";
    }
    Settings& settings = session_.settings;
    settings.Latitude = latitude;
    settings.Longitude = longitude;
    latitude_->setText(platform::ToQString(settings.Latitude));
    longitude_->setText(platform::ToQString(settings.Longitude));
    // The name label is only set here. ShowSettings leaves it alone, so it stays empty until a
    // look-up.
    labelName_->setText(platform::ToQString(state.fields[FieldFirstName] + " " + state.fields[FieldLastName]));
}

void FormConfiguration::InputCDROM_LostFocus()
{
    const std::string text = platform::FromQString(inputCDROM_->text());
    // Only a lone letter is completed: "E" becomes "E:", without any change of case. Any other
    // length stays as textEdited already stored it.
    if (text.size() != 1) return;
    session_.settings.InputCDROM = text + ":";
    RefreshDriveBox();
}

void FormConfiguration::CheckCallsignOnLabels_Click()
{
    Settings& settings = session_.settings;
    // Only USA can be used only while callsigns are printed, that is, when that box holds exactly
    // 1.
    settings.CheckOnlyUSAEnabled = settings.CheckCallsignOnLabels == 1;
    checkOnlyUSA_->setEnabled(settings.CheckOnlyUSAEnabled);
}

void FormConfiguration::CheckReverseMonthDay_Click() { ShowCurrentDate(); }

void FormConfiguration::ButtonLabelLayout_Click() { session_.main.windows->ShowLabelLayout(); }

void FormConfiguration::CommandDisplayTextFont_Click()
{
    FontSetting& font = session_.settings.DisplayTextFont;
    std::optional<FontSetting> chosen;
    // When a picker hook is set, it replaces the dialog, and it receives the font unchanged,
    // italic included.
    if (fontPicker_) {
        chosen = fontPicker_(font);
    } else {
        FontSetting preset = font;
        preset.italic = false;
        bool accepted = false;
        const QFont picked = QFontDialog::getFont(&accepted, SettingFont(preset), this);
        if (accepted) {
            // Only family, point size and bold are taken from the dialog's choice.
            chosen = FontSetting{platform::FromQString(picked.family()), picked.pointSizeF(), picked.bold(), false};
        }
    }
    // Cancel leaves the preset, which is the font as it stands.
    if (!chosen) return;
    // Italic and the other attributes are not taken.
    font.name = chosen->name;
    font.bold = chosen->bold;
    // A size of 0 or less keeps the old size. QFont::pointSizeF reports -1 for a font sized in
    // pixels.
    if (chosen->size > 0) font.size = chosen->size;
    RefreshSamples();
}

void FormConfiguration::CommandReset_Click()
{
    Settings& settings = session_.settings;
    // The window colours go to the main window rather than into Settings here. The display text
    // and call input are set in the model and passed on separately.
    mainscrn_.ChangeBackColor(kDesignWindowBack);
    mainscrn_.ChangeForeColor(kBlack);

    settings.PictureDisplayTextBack = kHeadingBack;
    mainscrn_.SetDisplayTextBackColor(settings.PictureDisplayTextBack);
    // The display's own text colour follows at its next rendering.
    settings.PictureDisplayTextFore = kWhite;

    settings.PictureCallInputFore = kWhite;
    settings.PictureCallInputBack = kRed;
    mainscrn_.SetCallInputForeColor(settings.PictureCallInputFore);
    mainscrn_.SetCallInputBackColor(settings.PictureCallInputBack);

    // Italic is not reset, so an italic display font keeps its italic after a reset.
    settings.DisplayTextFont.name = "Terminal";
    settings.DisplayTextFont.bold = false;
    settings.DisplayTextFont.size = 9;
    // The samples are redrawn last, once every value they read has been reset.
    RefreshSamples();
}

std::optional<std::uint32_t> FormConfiguration::pickColour()
{
    std::optional<std::uint32_t> chosen;
    if (colourPicker_) {
        // lastColour_ seeds the next picker, so the dialog opens at the colour chosen before. A
        // cancel leaves it as it was.
        chosen = colourPicker_(lastColour_);
    } else {
        const QColor picked = QColorDialog::getColor(SettingColour(lastColour_, Qt::white), this);
        if (picked.isValid()) chosen = settingFromColour(picked);
    }
    if (chosen) lastColour_ = *chosen;
    return chosen;
}

void FormConfiguration::PictureForm_MouseDown(Qt::MouseButton button)
{
    // Any other button, such as the middle one, returns before a dialog opens.
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    // A cancelled dialog changes nothing.
    const std::optional<std::uint32_t> colour = pickColour();
    if (!colour) return;
    if (button == Qt::LeftButton) {
        // The form's colours are handed to the main window and not stored in Settings here.
        mainscrn_.ChangeBackColor(*colour);
    } else {
        mainscrn_.ChangeForeColor(*colour);
    }
}

void FormConfiguration::PictureDisplayText_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const std::optional<std::uint32_t> colour = pickColour();
    if (!colour) return;
    Settings& settings = session_.settings;
    if (button == Qt::LeftButton) {
        // The model is written before RefreshSamples, which reads it, and before the main window
        // is told. The other three branches follow the same order.
        settings.PictureDisplayTextBack = *colour;
        RefreshSamples();
        mainscrn_.SetDisplayTextBackColor(*colour);
    } else {
        settings.PictureDisplayTextFore = *colour;
        RefreshSamples();
        mainscrn_.SetDisplayTextForeColor(*colour);
    }
}

void FormConfiguration::PictureCallInput_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const std::optional<std::uint32_t> colour = pickColour();
    if (!colour) return;
    Settings& settings = session_.settings;
    if (button == Qt::LeftButton) {
        settings.PictureCallInputBack = *colour;
        RefreshSamples();
        mainscrn_.SetCallInputBackColor(*colour);
    } else {
        settings.PictureCallInputFore = *colour;
        RefreshSamples();
        mainscrn_.SetCallInputForeColor(*colour);
    }
}

void FormConfiguration::ButtonClose_Click()
{
    // The window is only hidden, so the next show runs showEvent and reloads the settings.
    hide();
    mainscrn_.show();
    mainscrn_.raise();
    mainscrn_.activateWindow();
}

void FormConfiguration::changeEvent(QEvent* event)
{
    // Each time the window becomes active, not only the first time, the samples are refreshed and
    // the callsign box takes the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Form_Activate and Form_GotFocus: the font button shows the display
        // font, the focus goes to the own callsign.
        RefreshSamples();
        inputCallsign_->setFocus();
    }
    // The event is passed on after handling, so the base class still processes activation changes.
    QWidget::changeEvent(event);
}

void FormConfiguration::showEvent(QShowEvent* event)
{
    // Other code changes settings while the window is hidden (the tip's
    // Cancel, the drive search); shown, it shows them as they stand.
    ShowSettings();
    QWidget::showEvent(event);
}

bool FormConfiguration::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inputCallsign_) {
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, inputCallsign_, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = -1;
            // Both the main Return key and the keypad Enter map to code 13.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                code = 13;
            } else if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                const std::string bytes = platform::FromQString(key->text());
                // Only a key that yields a single byte of 32 or more is handled here. Control
                // characters and multi-byte texts reach the line edit untouched.
                if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 32) {
                    code = static_cast<unsigned char>(bytes[0]);
                }
            }
            if (code < 0) return false;
            const int result = InputCallsign_KeyPress(code);
            // An unchanged key is passed on, so the line edit inserts it itself and textEdited
            // stores it.
            if (result == code) return false;
            if (result != 0) {
                const QString before = inputCallsign_->text();
                inputCallsign_->insert(platform::ToQString(std::string(1, static_cast<char>(result))));
                // The text is compared so that a full box of 10 characters, which refuses the
                // letter, leaves the model unchanged.
                if (inputCallsign_->text() != before) {
                    session_.settings.InputCallsign = platform::FromQString(inputCallsign_->text());
                }
            }
            // Consuming the event keeps the lower-case key, or the Enter, from reaching the line
            // edit as well.
            return true;
        }
    } else if (watched == inputCDROM_ && event->type() == QEvent::FocusOut) {
        // The drive box's focus loss is observed but not consumed, so it still reaches the base
        // filter below.
        InputCDROM_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace wexonda
