// The heading and distance chart "headDistChart.txt": beam heading and
// distance from home to every capital in the map window's country box.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// The chart's text (Windows-1252, CR LF), for the date given; nothing when
// home is not set (both captions read as 0). A capital at home itself (distance
// 0) is left out.
std::optional<std::string> HeadDistChartText(const Session& session, const std::tm& today);

// `MenuViewHeadDistChart_Click`: without home the message and the
// configuration window; else the chart rewritten atomically in folder and
// opened, or, when it cannot be written, the message "Could not write
// headDistChart.txt." and nothing opened.
using ChartClock = std::function<std::tm()>;
void MenuViewHeadDistChart_Click(Session& session, const ChartClock& clock, const std::filesystem::path& folder,
                                 bool open = true);

// The local date and time now.
std::tm LocalNow();

inline constexpr const char* kHeadDistChartFile = "headDistChart.txt";
// The temporary file of a rewrite, beside the chart.
inline constexpr std::string_view kHeadDistChartRewriteFile = "headDistChart.txt.new";

}  // namespace wexonda
