// What readers made of files (their bytes, an index of them, a folder's
// listing), kept per version of the file and made again only from another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/file_identity.h"

namespace platform {

// The bookkeeping of KeptFiles, for values of any type.
class KeptVersions {
public:
    KeptVersions(std::size_t maxEntries, std::uint64_t maxBytes);

    // The clock versions are taken by (WallClockNow unless set).
    void SetClock(WallClock clock) { wallClock_ = std::move(clock); }
    WallTime Now() const { return wallClock_(); }

    std::shared_ptr<const void> Find(const FileIdentity& version);
    bool Keep(std::string_view name, const FileIdentity& version, std::shared_ptr<const void> value,
              std::uint64_t bytes);
    void Forget(std::string_view name);
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    std::uint64_t Bytes() const;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const void> value;
        std::uint64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    std::size_t maxEntries_;
    std::uint64_t maxBytes_;
    std::unordered_map<FileIdentity, Entry, FileIdentityHash> entries_;
    std::uint64_t clock_ = 0;  // counts uses, for the least recently used
    WallClock wallClock_ = WallClockNow;
};

// What a keeper charges a value against its byte bound: nothing (a keeper
// bounded by its count alone), or its size() (the bytes of a file's image).
struct ChargeNothing {
    template <class Value>
    std::uint64_t operator()(const Value&) const { return 0; }
};
struct ChargeSize {
    template <class Value>
    std::uint64_t operator()(const Value& value) const { return value.size(); }
};

// Values made of files, each found again by the version of the file it was
// made of (its identity: device, inode, size, modification and change
// times), so that a reader reads and parses a file once per version instead
// of at every use.
//
// A version is kept only when it had settled at the moment it was taken
// (IsSettled): a file changed within a tick of the change time it shows may
// change again without a new identity, so a value made of such a version
// may describe bytes the file no longer holds; it is used once and made
// again at the next use. The version must be taken no later than the
// reading starts (a stat before it, or an fstat of the descriptor read), so
// that a change during the reading is judged by the moment before it, not
// by when the reading ended.
//
// name says which file a value belongs to (its path, its folder): a value
// kept under a name replaces the one of an older version of that file. A
// keeper whose values are told apart by version alone (several versions of
// one file may be wanted, or the name is not known) keeps them with an
// empty name.
//
// Bounded by a count and by bytes charged through Charge; the least recently
// found or kept go first, but the value just kept always stays. Values are
// shared: one evicted or replaced lives on while a caller holds it. Not safe
// to use from several threads at once; a keeper shared between threads
// locks around each call (and makes values outside its lock).
template <class Value, class Charge = ChargeNothing>
class KeptFiles {
public:
    static constexpr std::uint64_t kNoByteBound = std::numeric_limits<std::uint64_t>::max();

    explicit KeptFiles(std::size_t maxEntries = 1, std::uint64_t maxBytes = kNoByteBound)
        : versions_(maxEntries, maxBytes)
    {
    }

    // The value kept as made of this version of a file, else null.
    std::shared_ptr<const Value> Find(const FileIdentity& version)
    {
        return std::static_pointer_cast<const Value>(versions_.Find(version));
    }

    // Keeps value as made of version (taken no later than its reading began)
    // of the file named name. False, and nothing kept, when value is null or
    // the version had not settled when it was taken.
    bool Keep(std::string_view name, const FileIdentity& version, std::shared_ptr<const Value> value)
    {
        if (!value) return false;
        const std::uint64_t bytes = Charge{}(*value);
        return versions_.Keep(name, version, std::move(value), bytes);
    }

    // The value of the file named name, whose version is now (none when it
    // cannot be told): the kept one when there is one for that version,
    // else load()'s (a std::shared_ptr<const Value>, null when the file could
    // not be read), kept when the version had settled when it was taken
    // (before load() runs). What was kept under name goes before the
    // loading, so an old version is not held beside the new one while it is
    // made.
    template <class Load>
    std::shared_ptr<const Value> Get(std::string_view name, const std::optional<FileIdentity>& now, Load&& load)
    {
        if (now) {
            if (std::shared_ptr<const Value> kept = Find(*now)) return kept;
        }
        if (!name.empty()) versions_.Forget(name);
        std::shared_ptr<const Value> made = std::forward<Load>(load)();
        if (made && now) Keep(name, *now, made);
        return made;
    }

    // Get for the regular file at path, named by it, its version taken by
    // this keeper's clock; load(path) reads it.
    template <class Load>
    std::shared_ptr<const Value> GetFile(const std::filesystem::path& path, Load&& load)
    {
        FileIdentity version;
        std::optional<FileIdentity> now;
        if (RegularFileIdentity(path, version, versions_.Now())) now = version;
        return Get(path.native(), now, [&] { return std::forward<Load>(load)(path); });
    }

    // The clock by which this keeper's versions are taken (by GetFile, and
    // by a user that takes its own): the wall clock unless a test sets
    // another.
    void SetClock(WallClock clock) { versions_.SetClock(std::move(clock)); }
    WallTime Now() const { return versions_.Now(); }

    void Forget(std::string_view name) { versions_.Forget(name); }
    void Clear() { versions_.Clear(); }
    std::size_t Count() const { return versions_.Count(); }
    std::uint64_t Bytes() const { return versions_.Bytes(); }

private:
    KeptVersions versions_;
};

}  // namespace platform
