// The user files' lock in the working folder.
#include "wexonda/lookup/user_files.h"

#include <string>
#include <system_error>

#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

// A lock that could not be had still carries its error number, which the system category turns
// into readable text for the log line, and the failed lock is returned all the same.
platform::FolderLock LockUserFiles(Session& session)
{
    platform::FolderLock lock = platform::FolderLock::Take(session.services.drives.WorkDir(), kUserFilesLockFile);
    if (!lock) {
        WriteLog(session, "!Could not lock the user files through " + std::string(kUserFilesLockFile) + ": " +
                              std::system_category().message(lock.Error()));
    }
    return lock;
}

}  // namespace wexonda
