// Folder listings read with the bare system calls and searched by the ASCII
// upper case of their names.
#include "platform/folder_listings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp1252.h"

namespace platform {

// Listed with the bare system calls: a directory stream adds three calls of
// its own. The identity is taken before the listing, so an entry added
// meanwhile makes the next use list the folder again.
std::shared_ptr<const FolderListings::Listing> FolderListings::list(const std::string& folder, WallTime taken,
                                                                    FileIdentity& listed)
{
    int fd;
    do {
        // Tried again when a signal interrupts the open, so a lookup does not fail for that alone.
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;

    auto listing = std::make_shared<Listing>();
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The status comes from the open descriptor, so the identity kept is that of the folder
    // actually listed, even if the path is renamed meanwhile.
    listed = IdentityOf(status, taken);

    alignas(struct dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the folder; any other failure ends the listing with the entries read
        // so far.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            // Stepping past the record comes before the skip of "." and "..", so those never stop
            // the walk.
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            // DT_UNKNOWN comes from file systems that do not give entry types, so such an entry
            // gets its own stat below, like a link.
            listing->push_back(
                Entry{UpperCaseAscii(name), std::string(name), entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN});
        }
    }
    ::close(fd);
    // Equal folded names stay together in byte order of their real names, so lower_bound below
    // lands on the first in byte order.
    std::sort(listing->begin(), listing->end(), [](const Entry& a, const Entry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    return listing;
}

std::optional<std::string> FolderListings::FindIgnoringCase(const std::string& folder, std::string_view name)
{
    std::shared_ptr<const Listing> listing;
    // Read before the folder's identity, so a change stamped after this moment settles outside its
    // tick.
    const WallTime taken = listings_.Now();
    FileIdentity now;
    if (FolderIdentity(folder, now, taken)) {
        std::lock_guard lock(mutex_);
        listing = listings_.Find(now);
    }
    if (!listing) {
        FileIdentity listed;
        listing = list(folder, taken, listed);
        if (!listing) return std::nullopt;
        // A folder beyond kMaxEntries serves this call only and is listed again next time.
        if (listing->size() <= kMaxEntries) {
            std::lock_guard lock(mutex_);
            listings_.Keep(folder, listed, listing);
        }
    }

    const std::string folded = UpperCaseAscii(name);
    const Listing& entries = *listing;
    auto at = std::lower_bound(entries.begin(), entries.end(), folded,
                               [](const Entry& entry, const std::string& key) { return entry.folded < key; });
    for (; at != entries.end() && at->folded == folded; ++at) {
        if (!at->linkOrUnknown) return at->name;
        struct stat status;
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path.push_back('/');
        path.append(at->name);
        // stat follows the link, so a broken link is passed over and the next match is tried.
        if (::stat(path.c_str(), &status) == 0) return at->name;
    }
    return std::nullopt;
}

}  // namespace platform
