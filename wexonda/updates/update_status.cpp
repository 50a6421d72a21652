// The update status run at start-up and around every download: the twelve
// months from the database's month, the due rule (15 days past the 28th),
// the status lines and the clean-up of superseded monthly files.
#include "wexonda/updates/update_status.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/cp1252.h"
#include "platform/file_time.h"
#include "platform/text.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

using namespace std::chrono;

constexpr int kDaysPastThe28th = 15;
constexpr std::string_view kHyphenLine = "------------------------------------------------------------";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A monthly file's name in upper case: "20", four more digits, then suffix.
bool isMonthlyFile(std::string_view upper, std::string_view suffix)
{
    if (upper.size() != 6 + suffix.size() || upper.substr(6) != suffix) return false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (!isDigit(upper[i])) return false;
    }
    return upper.substr(0, 2) == "20";
}

}  // namespace

std::optional<std::tm> DatabaseFileTime(Session& session)
{
    platform::DriveMap::Resolution found =
        session.services.drives.Resolve(session.lookup.DatabaseDrive + "\\ham0\\wexonda.dat");
    if (found.status != platform::DriveMap::Status::Ok) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(found.path, error)) return std::nullopt;
    return platform::LocalModificationTime(found.path);
}

namespace {

// "Nov 05, 2007".
std::string monthDayYear(int year, unsigned month, unsigned day)
{
    return platform::FormatDate(year, month, day, "mmm dd, yyyy");
}

// The date conversion of a "yyyy-mm-dd" text; nullopt when it is no date.
std::optional<sys_days> dateOfText(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int number[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (std::size_t i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            if (!isDigit(text[i])) return std::nullopt;
            number[part] = number[part] * 10 + (text[i] - '0');
        }
    }
    year_month_day date{year{number[0]}, month{static_cast<unsigned>(number[1])},
                        day{static_cast<unsigned>(number[2])}};
    if (!date.ok()) return std::nullopt;
    return sys_days{date};
}

}  // namespace

year_month_day SystemUpdateClock::Today() const
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return year_month_day{year{1970}, January, day{1}};
    return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

std::vector<std::string> FolderUpdateDirectory::FileNames()
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder_, error);
    if (error) return names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    return names;
}

void FolderUpdateDirectory::Remove(const std::string& name)
{
    // Only a plain name of this folder, never a path leading out of it.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
    std::error_code ignored;
    std::filesystem::remove(folder_ / name, ignored);
}

void AuditSuppFiles(Session& session, const UpdateClock& clock, UpdateDirectory& directory,
                    const std::function<void()>& enableMenuDownload)
{
    UpdateState& updates = session.updates;
    updates.UpdateFiles.fill(std::string());
    updates.NeededFiles.fill(std::string());
    updates.UpdatesNeeded = false;
    std::array<std::string, 13> window;

    std::optional<std::tm> dbTime = DatabaseFileTime(session);
    while (!dbTime) {
        // FindCD asks for the disk and ends the program on Cancel.
        if (FindCD(session).empty()) return;
        dbTime = DatabaseFileTime(session);
    }

    WriteLog(session, "datDate: " + platform::GeneralDateText(*dbTime));
    const int dbYear = dbTime->tm_year + 1900;
    const unsigned dbMonth = static_cast<unsigned>(dbTime->tm_mon + 1);
    session.display.Append("Database date:  " +
                           monthDayYear(dbYear, dbMonth, static_cast<unsigned>(dbTime->tm_mday)) + "\r\n");

    // Today as the mm-dd-yyyy text; read back month first, it is today.
    const year_month_day today = clock.Today();
    const int ty = static_cast<int>(today.year());
    const unsigned tmonth = static_cast<unsigned>(today.month());
    const unsigned td = static_cast<unsigned>(today.day());
    const std::string todayText = platform::FormatDate(ty, tmonth, td, "mm-dd-yyyy");
    const bool reverse = session.settings.CheckReverseMonthDay == 1;
    if (reverse) {
        session.display.Append("Current Date:  " + todayText + "\r\n");
    } else {
        session.display.Append("Current Date: " + monthDayYear(ty, tmonth, td) + "\r\n");
    }

    // The date text is always read back month first here, so the reverse
    // option has no swap to undo: swapping the patterns would make nothing
    // due from the 13th on and future months due before it. The due rule
    // runs on the true date whatever the option.
    const std::string t8 = platform::FormatDate(ty, tmonth, td, "yyyymmdd");
    const std::string t10 = platform::FormatDate(ty, tmonth, td, "yyyy-mm-dd");
    const std::optional<sys_days> t10Date = dateOfText(t10);
    const std::string currentMonth = t8.substr(0, 6);

    std::vector<std::string> present;
    for (const std::string& name : directory.FileNames()) present.push_back(platform::UpperCaseAscii(name));
    auto isPresent = [&present](const std::string& file) {
        for (const std::string& name : present) {
            if (name == file) return true;
        }
        return false;
    };

    int y = dbYear;
    int m = static_cast<int>(dbMonth);
    for (int i = 1; i <= 12; ++i) {
        if (m == 13) {
            m = 1;
            ++y;
        }
        const std::string name = platform::FormatDate(y, static_cast<unsigned>(m), 1, "yyyymm");
        window[static_cast<std::size_t>(i)] = name;
        const std::string label = name.substr(4, 2) + "-" + name.substr(0, 4);
        if (isPresent(name + ".DAT")) {
            session.display.Append("Wexonda update file # " + std::to_string(i) + " found: " + label + "\r\n");
            updates.UpdateFiles[static_cast<std::size_t>(i)] = name;
        } else if (name < currentMonth && t10Date) {
            std::optional<sys_days> the28th = dateOfText(name.substr(0, 4) + "-" + name.substr(4, 2) + "-28");
            if (the28th && (*t10Date - *the28th).count() >= kDaysPastThe28th) {
                if (enableMenuDownload) enableMenuDownload();
                updates.NeededFiles[static_cast<std::size_t>(i)] = name;
                session.display.Append("*Wexonda update file # " + std::to_string(i) + " needed: " + label +
                                       "\r\n");
                updates.UpdatesNeeded = true;
            }
        }
        ++m;
    }

    // Superseded files: monthly data files older than the window, each with
    // its index. Nothing but six-digit .DAT and .IDX names is ever touched.
    const std::vector<std::string> files = directory.FileNames();
    for (const std::string& file : files) {
        const std::string upper = platform::UpperCaseAscii(file);
        if (!isMonthlyFile(upper, ".DAT")) continue;
        bool inWindow = false;
        for (int i = 1; i <= 12; ++i) {
            if (upper == window[static_cast<std::size_t>(i)] + ".DAT") inWindow = true;
        }
        if (inWindow || !(upper < window[1])) continue;
        directory.Remove(file);
        const std::string index = upper.substr(0, 6) + ".IDX";
        for (const std::string& other : files) {
            if (platform::UpperCaseAscii(other) == index) directory.Remove(other);
        }
        session.display.Append("Unneeded file deleted: " + upper.substr(4, 2) + "-" + upper.substr(0, 4) + "\r\n");
    }

    if (updates.UpdatesNeeded) {
        session.display.Append(std::string(kHyphenLine) + "\r\n");
        session.display.Append(
            "  **One or more Wexonda monthly update files should be available to download from the Internet.  To "
            "download the updates, pull down the Options menu and pick Download Wexonda Updates.\r\n");
        session.display.Append(std::string(kHyphenLine) + "\r\n");
    } else {
        session.display.Append("\r\nYou have all the available monthly update files!");
    }
}

void AuditSuppFiles(Session& session, const std::function<void()>& enableMenuDownload)
{
    SystemUpdateClock clock;
    FolderUpdateDirectory directory(session.services.drives.WorkDir());
    AuditSuppFiles(session, clock, directory, enableMenuDownload);
}

}  // namespace wexonda
