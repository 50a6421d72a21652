// Drive letters to directories and the resolution of drive paths through
// them, matching each component exactly or else without regard to ASCII case.
#include "platform/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "platform/text.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// The canonical form with symbolic links resolved as far as the path exists,
// and without a trailing separator; empty when it cannot be computed.
fs::path comparable(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    if (error) return {};
    if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();
    return result;
}

// Whether inner is outer or lies below it (both comparable paths).
bool isWithin(const fs::path& inner, const fs::path& outer)
{
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
        if (innerPart == inner.end() || *innerPart != *outerPart) return false;
    }
    return true;
}

// "C=/a;D=/b": letters in any case, blanks around an entry ignored. Entries
// without a letter, "=" or an absolute folder are skipped; when a letter comes
// twice the later entry wins, as with any later setting.
std::map<char, fs::path> parseDriveTable(std::string_view driveTable)
{
    std::map<char, fs::path> roots;
    while (!driveTable.empty()) {
        std::size_t end = driveTable.find(';');
        std::string_view entry = TrimBlanksAndTabs(driveTable.substr(0, end));
        driveTable = end == std::string_view::npos ? std::string_view() : driveTable.substr(end + 1);

        std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view letter = TrimBlanksAndTabs(entry.substr(0, equals));
        std::string_view folder = TrimBlanksAndTabs(entry.substr(equals + 1));
        if (letter.size() != 1 || !isAsciiLetter(letter[0])) continue;
        fs::path root{std::string(folder)};
        if (folder.empty() || !root.is_absolute()) continue;
        roots[UpperCaseAscii(letter[0])] = root;
    }
    return roots;
}

// The folders inside parent (following links), sorted by name.
std::vector<fs::path> subfolders(const fs::path& parent, std::string_view namePrefix = {})
{
    std::vector<fs::path> folders;
    std::error_code error;
    fs::directory_iterator it(parent, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& entry = it->path();
        if (!entry.filename().native().starts_with(namePrefix)) continue;
        if (isDirectory(entry)) folders.push_back(entry);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// C: is the "hard disk" in the user's data folder; D:, E:, ... are the media
// under /media/$USER, then /run/media/$USER, then /media/cdrom*, each group
// sorted by name. Missing folders get no letter, and a folder reached twice
// (/media/cdrom linking to /media/cdrom0) only its first.
std::map<char, fs::path> defaultRoots()
{
    std::map<char, fs::path> roots;
    std::vector<fs::path> taken;
    auto take = [&](char letter, const fs::path& root) {
        if (!isDirectory(root)) return false;
        fs::path same = comparable(root);
        if (same.empty() || std::find(taken.begin(), taken.end(), same) != taken.end()) return false;
        taken.push_back(same);
        roots[letter] = root;
        return true;
    };

    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || !fs::path(dataHome).is_absolute()) {
        std::string home = environment("HOME");
        dataHome = home.empty() ? std::string() : (fs::path(home) / ".local" / "share").string();
    }
    if (!dataHome.empty()) take('C', fs::path(dataHome) / "wexonda" / "C");

    std::vector<fs::path> media;
    std::string user = environment("USER");
    if (user.empty()) user = environment("LOGNAME");
    if (!user.empty() && user != "." && user != ".." && user.find('/') == std::string::npos) {
        for (const fs::path& folder : subfolders(fs::path("/media") / user)) media.push_back(folder);
        for (const fs::path& folder : subfolders(fs::path("/run/media") / user)) media.push_back(folder);
    }
    for (const fs::path& folder : subfolders("/media", "cdrom")) media.push_back(folder);

    char letter = 'D';
    for (const fs::path& folder : media) {
        if (letter > 'Z') break;
        if (take(letter, folder)) ++letter;
    }
    return roots;
}

}  // namespace

DriveMap::DriveMap(std::string driveTable, fs::path workDir)
    : driveTable_(std::move(driveTable)), workDir_(std::move(workDir))
{
    Build();
}

DriveMap DriveMap::FromEnvironment(fs::path workDir)
{
    DriveMap drives(environment("WEXONDA_DRIVES"), std::move(workDir));
    drives.fromEnvironment_ = true;
    return drives;
}

void DriveMap::Rescan()
{
    if (fromEnvironment_) driveTable_ = environment("WEXONDA_DRIVES");
    Build();
}

// A table that is only blanks counts as empty. A table with entries but none
// usable maps no drive at all: the user asked not to use the defaults.
void DriveMap::Build()
{
    roots_ = TrimBlanksAndTabs(driveTable_).empty() ? defaultRoots() : parseDriveTable(driveTable_);
    currentDrive_.reset();
}

std::optional<fs::path> DriveMap::Root(char letter) const
{
    auto found = roots_.find(UpperCaseAscii(letter));
    if (found == roots_.end()) return std::nullopt;
    return found->second;
}

// With nested roots the innermost one holding the working directory wins.
// Worked out once per letter table: every lookup resolves paths on the
// current drive, and canonical paths cost a system call per component.
char DriveMap::CurrentDrive() const
{
    if (!currentDrive_) currentDrive_ = findCurrentDrive();
    return *currentDrive_;
}

char DriveMap::findCurrentDrive() const
{
    fs::path work = comparable(workDir_);
    if (work.empty()) return 'C';
    char best = 'C';
    std::size_t bestDepth = 0;
    for (const auto& [letter, root] : roots_) {
        if (!isDirectory(root)) continue;
        fs::path canonicalRoot = comparable(root);
        if (canonicalRoot.empty() || !isWithin(work, canonicalRoot)) continue;
        std::size_t depth = static_cast<std::size_t>(std::distance(canonicalRoot.begin(), canonicalRoot.end()));
        if (depth > bestDepth) {
            best = letter;
            bestDepth = depth;
        }
    }
    return best;
}

namespace {

enum class Base { Drive, CurrentDrive, WorkDir };

// A system path taken apart: where it starts and its components.
struct SplitPath {
    Base base = Base::WorkDir;
    char letter = 0;
    std::vector<std::string_view> components;
};

// "X:a" is taken as "X:\a" (every drive's own current folder is its root).
// An empty path and a network path ("\\server\share") are rejected, as are
// components "." and ".." (and any made of dots only) and components with a
// ":" (a drive inside a path, or a stream name). Nothing when rejected.
std::optional<SplitPath> splitSystemPath(std::string_view systemPath)
{
    if (systemPath.empty() || systemPath.find('\0') != std::string_view::npos) return std::nullopt;

    SplitPath split;
    std::string_view rest = systemPath;
    if (rest.size() >= 2 && isAsciiLetter(rest[0]) && rest[1] == ':') {
        split.base = Base::Drive;
        split.letter = UpperCaseAscii(rest[0]);
        rest.remove_prefix(2);
    } else if (isSeparator(rest[0])) {
        if (rest.size() >= 2 && isSeparator(rest[1])) return std::nullopt;
        split.base = Base::CurrentDrive;
    }

    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        std::string_view component = rest.substr(0, end);
        rest.remove_prefix(end == rest.size() ? end : end + 1);
        if (component.empty()) continue;
        if (component.find_first_not_of('.') == std::string_view::npos) return std::nullopt;
        if (component.find(':') != std::string_view::npos) return std::nullopt;
        split.components.push_back(component);
    }
    return split;
}

// The folder a split path starts from; nothing for an unmapped letter.
std::optional<fs::path> startFolder(const DriveMap& drives, const SplitPath& split)
{
    if (split.base == Base::WorkDir) return drives.WorkDir();
    return drives.Root(split.base == Base::Drive ? split.letter : drives.CurrentDrive());
}

// One component added to a path's text as a path object adds it: after a
// separator unless the path is empty or ends with one.
void appendComponent(std::string& path, std::string_view component)
{
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(component);
}

// The components after start as written, joined as text: a path object
// splits itself into components at every step, which costs more than the
// opening that follows.
std::string joinedPath(const fs::path& start, const std::vector<std::string_view>& components)
{
    std::string text = start.native();
    for (std::string_view component : components) {
        if (text.empty() || text.back() != '/') text.push_back('/');
        text.append(component);
    }
    return text;
}

}  // namespace

std::optional<std::string> DriveMap::ExactPath(std::string_view systemPath) const
{
    std::optional<SplitPath> split = splitSystemPath(systemPath);
    if (!split) return std::nullopt;
    std::optional<fs::path> start = startFolder(*this, *split);
    if (!start) return std::nullopt;
    return joinedPath(*start, split->components);
}

// A missing working directory makes relative paths NotFound.
DriveMap::Resolution DriveMap::Resolve(std::string_view systemPath) const
{
    std::optional<SplitPath> split = splitSystemPath(systemPath);
    if (!split) return {Status::Rejected, {}};
    std::optional<fs::path> start = startFolder(*this, *split);
    if (!start) return {Status::NoDisk, {}};
    const std::vector<std::string_view>& components = split->components;

    // Nearly always every component is there as written: one look at the
    // whole path then settles it. The path only resolves when the root is a
    // folder and every component exists, which is what the walk below finds
    // component by component.
    if (!components.empty()) {
        std::string exact = joinedPath(*start, components);
        struct stat status;
        if (::stat(exact.c_str(), &status) == 0) return {Status::Ok, fs::path(std::move(exact))};
    }

    // Walked as text: a path object takes itself apart into components at
    // every step, which costs more than the look at the disk.
    std::string current = start->native();
    if (split->base != Base::WorkDir && !isDirectory(current)) return {Status::NoDisk, {}};

    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::size_t parentLength = current.size();
        appendComponent(current, components[i]);
        struct stat status;
        if (::stat(current.c_str(), &status) == 0) continue;
        current.resize(parentLength);
        std::optional<std::string> match = listings_->FindIgnoringCase(current, components[i]);
        if (!match) {
            for (std::size_t k = i; k < components.size(); ++k) appendComponent(current, components[k]);
            return {Status::NotFound, fs::path(std::move(current))};
        }
        appendComponent(current, *match);
    }
    return {Status::Ok, fs::path(std::move(current))};
}

}  // namespace platform
