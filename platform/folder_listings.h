// The folder listings behind the case-insensitive match of a path component,
// kept per folder while the folder stays the same version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_identity.h"

namespace platform {

// A lookup resolves the same few missing names (a second photo, a biography,
// the counts file) in the same folders over and over; a folder of hundreds
// of pictures is then listed once instead of at every lookup. A listing is
// taken again when the folder's identity changed (an entry added, removed or
// renamed moves its modification time). Safe to use from several threads.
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
    struct Listing {
        FileIdentity identity;
        std::vector<Entry> entries;  // by folded, then name, in byte order
        std::uint64_t lastUse = 0;
    };

    static std::shared_ptr<Listing> list(const std::string& folder);
    void keep(const std::string& folder, std::shared_ptr<Listing> listing);

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Listing>> listings_;
    std::uint64_t clock_ = 0;
};

}  // namespace platform
