// The bookkeeping of the values kept per file version: the settle rule, the
// replacement of a file's older version and the bounds.
#include "platform/kept_file.h"

#include <algorithm>

namespace platform {

KeptVersions::KeptVersions(std::size_t maxEntries, std::uint64_t maxBytes)
    : maxEntries_(std::max<std::size_t>(maxEntries, 1)), maxBytes_(maxBytes)
{
}

std::shared_ptr<const void> KeptVersions::Find(const FileIdentity& version)
{
    auto found = entries_.find(version);
    if (found == entries_.end()) return nullptr;
    found->second.lastUse = ++clock_;
    return found->second.value;
}

bool KeptVersions::Keep(std::string_view name, const FileIdentity& version, std::shared_ptr<const void> value,
                        std::uint64_t bytes)
{
    if (!value || !IsSettled(version)) return false;
    if (!name.empty()) Forget(name);
    entries_.insert_or_assign(version, Entry{std::string(name), std::move(value), bytes, ++clock_});

    // The entry just kept is the most recently used: it is never the oldest
    // while there is another.
    std::uint64_t total = Bytes();
    while (entries_.size() > 1 && (entries_.size() > maxEntries_ || total > maxBytes_)) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        total -= oldest->second.bytes;
        entries_.erase(oldest);
    }
    return true;
}

void KeptVersions::Forget(std::string_view name)
{
    if (name.empty()) return;
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.name == name; });
}

std::uint64_t KeptVersions::Bytes() const
{
    std::uint64_t total = 0;
    for (const auto& [version, entry] : entries_) total += entry.bytes;
    return total;
}

}  // namespace platform
