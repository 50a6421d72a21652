// The start-up tips and their random choice.
#include "wexonda/mainwindow/startup_tip.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>

#include "platform/prompts.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Tip n sits at index n - 1. An entry beyond kStartupTipCount is a compile error.
constexpr std::array<std::string_view, kStartupTipCount> kTips = {
    "You can click on the world map picture to see an interactive, zoomable map of the world.",
    "The Field Search button will allow you to search by name, city, county, and more.",
    "After clicking the Print button, pick Eject Page from the File Menu when you are ready to eject the page from "
    "your printer.  You can click Print for as many callsigns as you like before picking Eject Page.",
    "When you see a photo for a ham, you may click the photo for a larger view.",
    "Double-click an e-mail address to send e-mail to that person.",
    "Wexonda monthly update files are generally released around the middle of each month.  Study the Wexonda "
    "startup messages to see what your update status is.",
    "Find reference information such as CW Prosigns and QSL Bureau addresses in the Help menu, under Reference "
    "Information.",
    "You can find our contact information in the Help menu under About Wexonda.",
    "Be sure to enter your callsign under Options menu, Configuration.  This enables beam heading and distance "
    "calculation to each callsign you look up.",
};

constexpr std::string_view kBlockNote = "(click Cancel to block further 'Did you know' messages)";

// Returns the local clock's seconds since midnight, 0 to 86399 on an ordinary day. When the local
// time cannot be worked out, the seed is 0.
unsigned secondsSinceMidnightNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return static_cast<unsigned>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace

std::string_view StartupTipText(int number)
{
    // Outside 1 .. 9, for example 0 or 10, the empty view comes back and the array is never
    // indexed.
    if (number < 1 || number > kStartupTipCount) return {};
    return kTips[static_cast<std::size_t>(number - 1)];
}

int StartupTipNumber(unsigned secondsSinceMidnight)
{
    // The same second of the day always draws the same tip, on any day, because the generator's
    // first output depends on the seed alone.
    std::mt19937 generator(secondsSinceMidnight);
    // A fraction from 0 up to but not including 1.
    const double fraction = static_cast<double>(generator()) / 4294967296.0;
    // The fraction times 9 stays below 9, so truncation gives 0 .. 8 and the result is 1 .. 9. A
    // fraction of 0.5 gives 4.5, truncated to 4, so tip 5.
    return static_cast<int>(fraction * kStartupTipCount) + 1;
}

void ShowStartupTip(Session& session, unsigned secondsSinceMidnight)
{
    // Any non-zero value, including a greyed 2 from the configuration file, lets the tip show.
    if (session.settings.CheckTips == 0) return;
    const std::string message =
        std::string(StartupTipText(StartupTipNumber(secondsSinceMidnight))) + "\r\r" + std::string(kBlockNote);
    const platform::Answer answer = session.services.prompts.Ask(message, platform::Buttons::OkCancel,
                                                                 "Did you know?", platform::Icon::Information);
    // Only the model changes here. The configuration window's box picks it up the next time that
    // window is shown, through showEvent.
    if (answer == platform::Answer::Cancel) session.settings.CheckTips = 0;
}

void ShowStartupTip(Session& session) { ShowStartupTip(session, secondsSinceMidnightNow()); }

}  // namespace wexonda
