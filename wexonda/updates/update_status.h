// The update status: which monthly update files of the database's twelve
// months are present and which are due, the status lines in the display text,
// and the removal of superseded monthly files.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace wexonda {

struct Session;

// Today's date.
class UpdateClock {
public:
    virtual ~UpdateClock() = default;
    virtual std::chrono::year_month_day Today() const = 0;
};

// The local date of the system clock.
class SystemUpdateClock final : public UpdateClock {
public:
    std::chrono::year_month_day Today() const override;
};

// The working directory as the update status sees it.
class UpdateDirectory {
public:
    virtual ~UpdateDirectory() = default;
    // The names of its files; empty when it cannot be listed.
    virtual std::vector<std::string> FileNames() = 0;
    // Deletes one file named as FileNames gave it; failures are ignored.
    virtual void Remove(const std::string& name) = 0;
};

// A real folder (normally the working directory): its plain files only.
class FolderUpdateDirectory final : public UpdateDirectory {
public:
    explicit FolderUpdateDirectory(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::vector<std::string> FileNames() override;
    void Remove(const std::string& name) override;

private:
    std::filesystem::path folder_;
};

// The local modification time of the database file on DatabaseDrive;
// nullopt when it cannot be read (no disk, no file).
std::optional<std::tm> DatabaseFileTime(Session& session);

// `AuditSuppFiles`: rebuilds UpdateFiles, NeededFiles and UpdatesNeeded,
// appends the status lines to the display text, logs the database date and
// deletes monthly files older than the database's month. enableMenuDownload
// runs for every due month (`MenuDownload` enabled). When the database file
// cannot be dated the drive search (FindCD) runs until it can.
//
// Dates: the log's "datDate: " line holds the file's local time as
// m/d/yyyy h:mm:ss AM (no leading zeros in month, day and hour); month names
// are English whatever the locale; the due rule runs on today's true date
// whether or not the reverse month/day option is on (the option only changes
// the "Current Date:" line to the mm-dd-yyyy text).
void AuditSuppFiles(Session& session, const UpdateClock& clock, UpdateDirectory& directory,
                    const std::function<void()>& enableMenuDownload);

// The same over the system clock and the working directory.
void AuditSuppFiles(Session& session, const std::function<void()>& enableMenuDownload);

}  // namespace wexonda
