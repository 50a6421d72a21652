// The folder listings behind the case-insensitive match of a path component,
// kept per folder while the folder stays the same version.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kept_file.h"

namespace platform {

// A lookup resolves the same few missing names (a second photo, a biography,
// the counts file) in the same folders over and over; a folder of hundreds
// of pictures is then listed once instead of at every lookup. A listing is
// taken again when the folder is another version (an entry added, removed or
// renamed moves its modification and change times), or the version listed
// had not settled when it was taken. Safe to use from several threads.
class FolderListings {
public:
    // The most folders kept (the least recently used go first), and the most
    // entries of one kept folder: a larger one is listed every time.
    static constexpr std::size_t kMaxFolders = 256;
    static constexpr std::size_t kMaxEntries = 100000;

    // The entry of folder (a path's text) that equals name without regard to ASCII case; of
    // several, the first in byte order, so the choice never depends on the
    // order the folder lists them in. A symbolic link counts only when what
    // it points to exists. Nothing when there is none or the folder cannot
    // be listed.
    std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name);

private:
    struct Entry {
        std::string folded;  // upper-cased (ASCII)
        std::string name;
        bool linkOrUnknown = false;  // existence needs a look of its own
    };
    using Listing = std::vector<Entry>;  // by folded, then name, in byte order

    static std::shared_ptr<const Listing> list(const std::string& folder, WallTime taken, FileIdentity& listed);

    std::mutex mutex_;  // guards listings_
    KeptFiles<Listing> listings_{kMaxFolders};
};

}  // namespace platform
