// Opening the database pair, the index search and the record read.
#include "wexonda/lookup/database_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/fresh_file.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"
#include "wexonda/base/scramble.h"
#include "wexonda/lookup/index_pace.h"
#include "wexonda/lookup/search_order.h"
#include "wexonda/lookup/user_files.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

namespace fs = std::filesystem;
using Status = platform::DriveMap::Status;

constexpr unsigned char kStart = 181;
constexpr unsigned char kScrambledMarker = 182;
constexpr std::size_t kKeyLength = 13;
constexpr std::size_t kLineText = kIndexLineLength - 2;  // without CR LF
static_assert(SearchOrder::kLineLength == kIndexLineLength);
constexpr std::size_t kWindow = static_cast<std::size_t>(kRecordWindow);
// What a record read asks for first, 181 in front included.
constexpr std::size_t kFirstRead = 512;
constexpr std::uint64_t kTailLines = 4096;
constexpr std::uint64_t kMaxIndexImageBytes = std::uint64_t{256} << 20;
// What an index image is read in: small enough that a slow medium shows
// itself after little waiting.
constexpr std::uint64_t kImageBlockLines = (std::uint64_t{128} << 10) / kIndexLineLength;

bool IsRegularFile(const fs::path& file)
{
    std::error_code ignored;
    return fs::is_regular_file(file, ignored);
}

// Copies "\mrvntide\<name>" of the current drive into the working directory
// when the working directory has no such file. Never replaces a file, nor
// writes through a link found at either name: a link at the working
// folder's name counts as the file, and the copy's own name may hold
// anything (a stale copy, a link planted there), so it is made afresh and
// linked into place, which fails when the name was taken meanwhile. Made
// under the user files' lock, so that a second program starting on this
// folder neither writes into this copy nor sweeps it away as a leftover.
// Every error is ignored.
void CopyOldUserFile(Session& session, const std::string& name)
{
    const platform::DriveMap& drives = session.services.drives;
    // The working directory first: it nearly always has the file as named,
    // and then the old folder need not be looked for.
    std::string exact = drives.WorkDir().native();
    exact.append("/").append(name);
    struct stat status;
    if (::lstat(exact.c_str(), &status) == 0) return;
    if (drives.Resolve(name).status != Status::NotFound) return;
    platform::DriveMap::Resolution source = drives.Resolve("\\mrvntide\\" + name);
    if (source.status != Status::Ok || !IsRegularFile(source.path)) return;

    const fs::path target = drives.WorkDir() / name;
    const fs::path temporary = drives.WorkDir() / OldUserFileCopyName(name);
    const platform::FolderLock lock = LockUserFiles(session);
    if (!lock) return;
    if (!platform::CopyToFreshFile(source.path, temporary)) return;
    if (::link(temporary.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: rename, still never over a name
        // that holds anything.
        if (::lstat(target.c_str(), &status) != 0 && errno == ENOENT) ::rename(temporary.c_str(), target.c_str());
    }
    ::unlink(temporary.c_str());
}

// Whether this version of an index was found too slow to read whole.
bool readSlowly(const LookupState& lookup, const FileIdentity& identity)
{
    const auto& slow = lookup.indexesReadSlowly;
    return std::find(slow.begin(), slow.end(), identity) != slow.end();
}

void rememberSlow(LookupState& lookup, const FileIdentity& identity)
{
    constexpr std::size_t kMaxSlowIndexes = 16;
    auto& slow = lookup.indexesReadSlowly;
    if (slow.size() >= kMaxSlowIndexes) slow.erase(slow.begin());
    slow.push_back(identity);
}

// The drive path of the main pair's index on DatabaseDrive.
std::string mainIndexPath(const LookupState& lookup) { return lookup.DatabaseDrive + "\\ham0\\wexonda.idx"; }

// Where the main pair's index is, for reading it in the background.
struct MainIndexPlace {
    const platform::DriveMap& drives;
    const std::string& systemPath;
};

// Reads the main index in the slot whole on a worker thread, through a
// descriptor of its own, once per version: lookups then search it in memory
// from the first opening after the image is whole. The worker reads in
// blocks large enough that the medium's reads per second do not slow it.
void readInBackground(LookupState& lookup, const MainIndexPlace& place, std::uint64_t count)
{
    constexpr std::uint64_t kBlockLines = (std::uint64_t{256} << 10) / kIndexLineLength;
    const FileIdentity& identity = lookup.indexSlot.Identity();
    if (lookup.indexImageReader.StartedFor(identity)) return;
    const platform::DriveMap::Resolution where = place.drives.Resolve(place.systemPath);
    if (where.status != Status::Ok) return;
    auto file = std::make_shared<FileSlot>();
    if (!file->Open(where.path) || file->Identity() != identity) return;
    lookup.indexImageReader.Start(identity, [file, count](const std::function<bool()>& proceed) {
        // Not even the image is made while the lookup runs: filling it takes
        // the processor and memory the lookup wants.
        if (!proceed()) return std::shared_ptr<const std::string>();
        return BuildSearchOrder(count, kBlockLines, [&](std::uint64_t first, std::uint64_t n, char* into) {
            const auto want = static_cast<std::size_t>(n * kIndexLineLength);
            return proceed() && file->ReadAt(first * kIndexLineLength, into, want) == want;
        });
    });
}

// The search order of the index in the slot, read whole in blocks; null
// when a read fails or, with tooSlow set, when the pace of the reads so far
// says the whole would take longer than the budget. A small index is read in
// one block, before any pace shows.
std::shared_ptr<const std::string> readWhole(const FileSlot& index, std::uint64_t count, const IndexPace& pace,
                                             bool& tooSlow)
{
    ReadPace readPace(index.Size(), pace);
    std::uint64_t done = 0;
    tooSlow = false;
    auto read = [&](std::uint64_t first, std::uint64_t n, char* into) {
        const auto want = static_cast<std::size_t>(n * kIndexLineLength);
        if (!readPace.Timed(want, [&] { return index.ReadAt(first * kIndexLineLength, into, want) == want; })) return false;
        done += n;
        if (done == count) return true;
        tooSlow = readPace.TooSlow();
        return !tooSlow;
    };
    return BuildSearchOrder(count, kImageBlockLines, read);
}

// The index search probes a line of every level of a binary search, so the
// index is held in memory, arranged for it, and kept while its file stays
// the same version. A version modified moments before it was read may have
// changed since within the same identity: its image serves this opening
// only. An index too large for that, or on a medium too slow to read it
// whole at once (a CD: seconds for a large index, while the search itself
// reads some twenty lines), is searched on the disk; the main one is then
// read whole in the background. A main index larger than one block is left
// for its first search to judge by its own reads (judgeMainIndex): on a slow
// medium nothing is then read that a search on the disk does not read.
// month names the monthly pair in the slots, "" for the main pair, whose
// place main gives. False when the index cannot be read.
bool loadIndexImage(LookupState& lookup, std::string_view month, const MainIndexPlace* main = nullptr)
{
    const FileSlot& index = lookup.indexSlot;
    const FileIdentity& identity = index.Identity();
    auto& images = month.empty() ? lookup.mainIndexImage : lookup.monthIndexImages;
    lookup.indexImageVersion = identity;
    lookup.indexImage = images.Find(identity);
    if (lookup.indexImage) return true;
    if (main != nullptr) {
        if (std::shared_ptr<const std::string> whole = lookup.indexImageReader.TakeWhole(identity)) {
            images.Keep(month, identity, whole);
            lookup.indexImage = std::move(whole);
            return true;
        }
    }
    if (index.Size() > kMaxIndexImageBytes) return true;
    const std::uint64_t count = index.Size() / kIndexLineLength;
    if (count == 0) return true;
    if (readSlowly(lookup, identity)) {
        if (main != nullptr) readInBackground(lookup, *main, count);
        return true;
    }
    if (main != nullptr && count > kImageBlockLines) {
        lookup.mainIndexUnjudged = true;
        return true;
    }

    bool tooSlow = false;
    std::shared_ptr<const std::string> order = readWhole(index, count, IndexPace{}, tooSlow);
    if (tooSlow) {
        rememberSlow(lookup, identity);
        return true;
    }
    if (!order) return false;
    images.Keep(month, identity, order);
    lookup.indexImage = std::move(order);
    return true;
}

// After the first search of a main index left unjudged: read whole now when
// the search's reads came at a local disk's pace (and the reading whole
// keeps it), else searched on the disk, and read whole in the background.
void judgeMainIndex(Session& session, const ReadPace& probes, const IndexPace& pace)
{
    LookupState& lookup = session.lookup;
    lookup.mainIndexUnjudged = false;
    const FileSlot& index = lookup.indexSlot;
    const std::uint64_t count = index.Size() / kIndexLineLength;
    if (!probes.RandomReadsTooSlow()) {
        bool tooSlow = false;
        std::shared_ptr<const std::string> order = readWhole(index, count, pace, tooSlow);
        if (order) {
            lookup.mainIndexImage.Keep("", index.Identity(), order);
            lookup.indexImage = std::move(order);
            return;
        }
        if (!tooSlow) return;
    }
    rememberSlow(lookup, index.Identity());
    const std::string indexPath = mainIndexPath(lookup);
    readInBackground(lookup, MainIndexPlace{session.services.drives, indexPath}, count);
}

// A monthly update pair of the working folder held open from an earlier
// lookup is taken into the slots when both its files are still the versions
// opened (the same identity at the same names); one that changed is closed.
bool takeHeldPair(LookupState& lookup, const platform::DriveMap& drives, std::string_view name)
{
    auto& held = lookup.heldUpdatePairs;
    auto entry = std::find_if(held.begin(), held.end(), [&](const auto& pair) { return pair->name == name; });
    if (entry == held.end()) return false;
    LookupState::HeldUpdatePair& pair = **entry;
    FileIdentity dataNow;
    FileIdentity indexNow;
    if (!pair.data.IsOpen() || !pair.index.IsOpen() || pair.workDir.native() != drives.WorkDir().native() ||
        !RegularFileIdentity(pair.dataPath, dataNow) || dataNow != pair.data.Identity() ||
        !RegularFileIdentity(pair.indexPath, indexNow) || indexNow != pair.index.Identity()) {
        held.erase(entry);
        return false;
    }
    pair.data.SeenAgain(dataNow);
    pair.index.SeenAgain(indexNow);
    lookup.dataSlot.Swap(pair.data);
    lookup.indexSlot.Swap(pair.index);
    lookup.heldPairInSlots.assign(name);
    return true;
}

// After the slots opened a monthly update pair afresh: when both files are
// the ones their names give in the working folder as written, the pair is
// held open from the next closing on.
void holdPair(LookupState& lookup, const platform::DriveMap& drives, std::string_view name,
              const std::string& dataPath, const std::string& indexPath)
{
    constexpr std::size_t kMaxHeldPairs = 16;
    const std::optional<std::string> data = drives.ExactPath(dataPath);
    const std::optional<std::string> index = drives.ExactPath(indexPath);
    FileIdentity dataNow;
    FileIdentity indexNow;
    if (!data || !index || !RegularFileIdentity(*data, dataNow) || dataNow != lookup.dataSlot.Identity() ||
        !RegularFileIdentity(*index, indexNow) || indexNow != lookup.indexSlot.Identity()) {
        return;
    }
    auto& held = lookup.heldUpdatePairs;
    std::erase_if(held, [&](const auto& pair) { return pair->name == name; });
    if (held.size() >= kMaxHeldPairs) held.erase(held.begin());
    held.push_back(std::make_unique<LookupState::HeldUpdatePair>());
    held.back()->name.assign(name);
    held.back()->workDir = drives.WorkDir();
    held.back()->dataPath = *data;
    held.back()->indexPath = *index;
    lookup.heldPairInSlots.assign(name);
}

enum class OpenResult { Opened, NotFound, Failed };

// One attempt at the main pair on DatabaseDrive; both slots closed first.
OpenResult OpenPair(Session& session)
{
    LookupState& lookup = session.lookup;
    const platform::DriveMap& drives = session.services.drives;
    CloseFiles(session);
    lookup.indexImageReader.LookupBegins();

    WriteLog(session, "Look for wexonda.dat");
    FileSlot::DriveOpen data = lookup.dataSlot.OpenDrivePath(drives, lookup.DatabaseDrive + "\\ham0\\wexonda.dat");
    if (data == FileSlot::DriveOpen::Missing) {
        WriteLog(session, "Look for wexonda.ast");
        data = lookup.dataSlot.OpenDrivePath(drives, lookup.DatabaseDrive + "\\ham0\\wexonda.ast");
        if (data == FileSlot::DriveOpen::Missing) return OpenResult::NotFound;
    }
    if (data != FileSlot::DriveOpen::Opened) return OpenResult::Failed;

    char marker = 0;
    if (lookup.dataSlot.ReadAt(0, &marker, 1) != 1) {
        lookup.dataSlot.Close();
        return OpenResult::Failed;
    }
    lookup.ScrambledData = static_cast<unsigned char>(marker) == kScrambledMarker;

    WriteLog(session, "Open wexonda.idx");
    const std::string indexPath = mainIndexPath(lookup);
    const MainIndexPlace place{drives, indexPath};
    if (lookup.indexSlot.OpenDrivePath(drives, indexPath) != FileSlot::DriveOpen::Opened ||
        !loadIndexImage(lookup, "", &place)) {
        lookup.dataSlot.Close();
        lookup.indexSlot.Close();
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

// The drive letter a DatabaseDrive value names ("" is the current drive).
char DriveLetter(const Session& session, const std::string& drive)
{
    if (drive.empty()) return session.services.drives.CurrentDrive();
    char letter = drive.front();
    return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32;
    });
}

// An index line's text without CR LF, split into key and position text.
struct IndexLine {
    std::string_view text;
    std::string_view key;
    std::string_view positionText;
};

IndexLine SplitIndexLine(const char* line)
{
    IndexLine split;
    split.text = std::string_view(line, kLineText);
    std::string_view rest = split.text;
    rest = platform::TrimLeadingBlanks(rest);
    split.key = platform::TrimBlanks(rest.substr(0, std::min(kKeyLength, rest.size())));
    std::size_t blank = rest.find(' ');
    if (blank != std::string_view::npos) split.positionText = rest.substr(blank + 1);
    return split;
}

// The log shows index bytes as they are, except line ends, which would break
// the log into false lines.
void AppendLogSafe(std::string& out, std::string_view text)
{
    const std::size_t from = out.size();
    out.append(text);
    for (std::size_t i = from; i < out.size(); ++i) {
        if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
    }
}

}  // namespace

std::string OldUserFileCopyName(std::string_view name)
{
    return "." + std::string(name) + ".copy";
}

void OpenFiles(Session& session)
{
    LookupState& lookup = session.lookup;
    WriteLog(session, "Start OpenFiles");
    CloseFiles(session);

    WriteLog(session, "Move over WEXONDA.USR if needed");
    CopyOldUserFile(session, std::string(kOldUserFiles[0]));
    WriteLog(session, "Move over NOTES.TXT if needed");
    CopyOldUserFile(session, std::string(kOldUserFiles[1]));

    for (;;) {
        const std::string tried = lookup.DatabaseDrive;
        OpenResult result = OpenPair(session);
        if (result == OpenResult::Opened) {
            WriteLog(session, "End OpenFiles");
            return;
        }
        if (result == OpenResult::NotFound) WriteLog(session, "!Could not find database on " + lookup.DatabaseDrive);
        if (lookup.DatabaseDrive.empty()) lookup.DatabaseDrive = "current drive.";
        session.services.prompts.Message("Could not find database on " + lookup.DatabaseDrive);

        std::string next = FindCD(session);
        if (next.empty()) return;  // the user gave up: the program is ending
        // The search offers the drive that just failed when it holds the
        // newest data file; OK boxes alone would then loop with no way out.
        if (DriveLetter(session, next) == DriveLetter(session, tried)) {
            if (!AskForDatabaseDisk(session)) return;
            next = FindCD(session);
            if (next.empty()) return;
        }
        lookup.DatabaseDrive = next;
    }
}

void CloseFiles(Session& session)
{
    LookupState& lookup = session.lookup;
    if (!lookup.heldPairInSlots.empty()) {
        for (const auto& pair : lookup.heldUpdatePairs) {
            if (pair->name != lookup.heldPairInSlots) continue;
            pair->data.Swap(lookup.dataSlot);
            pair->index.Swap(lookup.indexSlot);
            break;
        }
        lookup.heldPairInSlots.clear();
    }
    lookup.dataSlot.Close();
    lookup.indexSlot.Close();
    lookup.indexImage.reset();
    lookup.mainIndexUnjudged = false;
    lookup.indexImageReader.LookupEnds();
}

void LetGoOfLeftUpdatePairs(Session& session)
{
    const auto& listed = session.updates.UpdateFiles;
    std::erase_if(session.lookup.heldUpdatePairs, [&](const auto& pair) {
        return std::find(listed.begin() + 1, listed.end(), pair->name) == listed.end();
    });
}

bool OpenSuppFiles(Session& session, std::string_view name)
{
    LookupState& lookup = session.lookup;
    CloseFiles(session);
    lookup.ScrambledData = true;

    if (!IsPlainFileName(name)) {
        WriteLog(session, "!Not an update file name");
        return false;
    }
    const platform::DriveMap& drives = session.services.drives;
    const std::string dataPath = std::string(name) + ".DAT";
    const std::string indexPath = std::string(name) + ".IDX";
    if (takeHeldPair(lookup, drives, name) && loadIndexImage(lookup, name)) return true;
    CloseFiles(session);
    const bool dataOpened = lookup.dataSlot.OpenDrivePath(drives, dataPath) == FileSlot::DriveOpen::Opened;
    if (!dataOpened || lookup.indexSlot.OpenDrivePath(drives, indexPath) != FileSlot::DriveOpen::Opened ||
        !loadIndexImage(lookup, name)) {
        lookup.dataSlot.Close();
        lookup.indexSlot.Close();
        WriteLog(session, "!Could not open update file " + std::string(name));
        return false;
    }
    holdPair(lookup, drives, name, dataPath, indexPath);
    return true;
}

IndexHit SearchIndex(Session& session, std::string_view call)
{
    static const IndexPace realPace;
    return SearchIndex(session, call, realPace);
}

IndexHit SearchIndex(Session& session, std::string_view call, const IndexPace& pace)
{
    const FileSlot& index = session.lookup.indexSlot;
    const std::uint64_t length = index.Size();
    std::string text;
    text.reserve(64);
    text.assign("upperlimit: ");
    text += platform::GeneralNumberText(static_cast<double>(length) / static_cast<double>(kIndexLineLength));
    WriteLog(session, text);

    const std::uint64_t lines = length / kIndexLineLength;
    if (lines == 0) {
        WriteLog(session, "!The index holds no complete line");
        return {};
    }

    // Lines come from the index held in memory, else from the disk.
    LookupState& lookup = session.lookup;
    const bool current = index.IsOpen() && lookup.indexImageVersion == index.Identity();
    const std::shared_ptr<const std::string> image = current ? lookup.indexImage : nullptr;
    std::optional<SearchOrder> order;
    if (image) order.emplace(*image, lines);
    // A main index not judged yet: its medium's pace shows in the first
    // reads of the search.
    constexpr int kJudgingReads = 3;
    std::optional<ReadPace> probes;
    if (!image && current && lookup.mainIndexUnjudged) probes.emplace(length, pace);
    auto readAt = [&](std::uint64_t offset, char* into, std::size_t n) {
        if (!probes || probes->Reads() >= kJudgingReads) return index.ReadAt(offset, into, n);
        std::size_t got = 0;
        probes->Timed(n, [&] { return (got = index.ReadAt(offset, into, n)) == n; });
        return got;
    };
    std::uint64_t slot = 1;  // the probe's slot in the search order
    std::array<char, kIndexLineLength> line{};
    std::array<char, kIndexLineLength> below{};  // the last line whose key is below call
    bool haveBelow = false;
    std::uint64_t result = 0;
    bool listed = false;
    std::uint64_t low = 1;
    std::uint64_t high = lines - 1;
    // On the disk, once the lines still in question fit one block they are
    // read at once: each read is a system call, on a slow medium a seek that
    // costs far more than the block's bytes, and the last probes lie close
    // together.
    std::array<char, kTailLines * kIndexLineLength> tail;
    std::uint64_t tailFirst = 0;
    std::uint64_t tailCount = 0;
    while (low <= high) {
        const std::uint64_t mid = low + (high - low) / 2;
        const char* probe = line.data();
        if (order) {
            probe = order->Line(slot);
            order->PrefetchBelow(slot);
        } else {
            if (tailCount == 0 && high - low < kTailLines) {
                const std::size_t bytes = static_cast<std::size_t>((high - low + 1) * kIndexLineLength);
                if (readAt(low * kIndexLineLength, tail.data(), bytes) == bytes) {
                    tailFirst = low;
                    tailCount = high - low + 1;
                }
            }
            if (mid >= tailFirst && mid - tailFirst < tailCount) {
                probe = tail.data() + (mid - tailFirst) * kIndexLineLength;
            } else if (readAt(mid * kIndexLineLength, line.data(), kIndexLineLength) != kIndexLineLength) {
                WriteLog(session, "!Could not read index line" + platform::GeneralNumberText(static_cast<double>(mid)));
                return {};
            }
        }
        IndexLine split = SplitIndexLine(probe);
        text.assign("r:");
        AppendLogSafe(text, split.text);
        WriteLog(session, text);
        text.clear();
        AppendLogSafe(text, call);
        AppendLogSafe(text, split.key);
        WriteLog(session, text);

        const int comparison = call.compare(split.key);
        if (comparison < 0) {
            high = mid - 1;
            slot = 2 * slot;
        } else if (comparison == 0) {
            result = mid;
            listed = true;
            std::memcpy(line.data(), probe, kIndexLineLength);
            break;
        } else {
            low = mid + 1;
            slot = 2 * slot + 1;
            std::memcpy(below.data(), probe, kIndexLineLength);
            haveBelow = true;
        }
    }
    if (!listed) {
        // The greatest key below call; line 0 when every key is above it.
        result = low - 1;
        if (haveBelow) {
            line = below;
        } else if (order) {
            std::memcpy(line.data(), order->Line(0), kIndexLineLength);
        } else if (readAt(0, line.data(), kIndexLineLength) != kIndexLineLength) {
            WriteLog(session, "!Could not read index line 0");
            return {};
        }
    }
    if (probes) judgeMainIndex(session, *probes, pace);

    const double position = std::nearbyint(platform::LeadingNumber(SplitIndexLine(line.data()).positionText) - 5);
    if (!(position >= 1 && position <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        WriteLog(session, "!No record position in index line" + platform::GeneralNumberText(static_cast<double>(result)));
        return {};
    }
    return IndexHit{static_cast<std::int64_t>(position), listed};
}

namespace {

// The window of ReadRecordAt: Text()[1..n] are the window's bytes,
// Text()[0] and Text()[n + 1] the 181s put around them. When the index
// listed the callsign itself, its record starts within the window's first
// few bytes, so only the first few hundred are read first and the rest
// follows in one more read when the search gets past them; otherwise the
// whole window is read at once (a read costs more as a system call than as
// bytes copied, and a callsign the window lacks needs all of it). Bytes are
// unscrambled only as far as the search gets.
class RecordWindow {
public:
    // first: the window's 1-based start in the data file; n its length (at
    // least 1); size: the file's length; listed: whether the index listed
    // the callsign, whose record then starts at the window's start.
    RecordWindow(const FileSlot& data, std::uint64_t first, std::size_t n, std::uint64_t size, bool scrambled,
                 bool listed)
        : data_(data), first_(first), n_(n), scrambled_(scrambled), haveBefore_(first > 1),
          haveAfter_(first - 1 + n < size), firstRead_(listed ? std::min(n + 1, kFirstRead) : n + 1)
    {
    }

    // Reads the window; false when the file cannot be read.
    bool Start()
    {
        if (!haveBefore_) {
            buffer_[0] = static_cast<char>(kStart);
            loaded_ = 1;
        }
        if (!load(firstRead_)) return false;
        // The 181 in front stands for a record start only where the window
        // begins one; otherwise the window began inside a callsign that may
        // merely end like the one sought.
        if (haveBefore_) {
            frontCounts_ = plainAt(0, buffer_[0]) == kStart;
            buffer_[0] = static_cast<char>(kStart);
        }
        plain_ = 1;
        return Reach(1);
    }

    // Makes Text()[0, end) read and plain; end is at most n + 2. False when
    // the file cannot be read.
    bool Reach(std::size_t end)
    {
        if (end <= plain_) return true;
        if (!load(end)) return false;
        if (!scrambled_) {
            plain_ = loaded_;
            return true;
        }
        constexpr std::size_t kChunk = 256;
        const std::size_t to = std::min(std::min(loaded_, n_ + 1), std::max(end, plain_ + kChunk));
        ScrambleBytes(buffer_.data() + plain_, to - plain_, first_ - 1 + plain_);
        // The 181 after the window is put there plain.
        plain_ = to == n_ + 1 ? loaded_ : to;
        return true;
    }

    const unsigned char* Text() const { return reinterpret_cast<const unsigned char*>(buffer_.data()); }
    std::size_t Plain() const { return plain_; }
    std::size_t Length() const { return n_; }
    bool FrontCounts() const { return frontCounts_; }
    // What follows the window; known once Reach(n + 2) succeeded. Whether a
    // callsign reaching the window's end ends there, and whether the record
    // there goes on past the window.
    bool BackCounts() const { return !haveAfter_ || after_ >= kStart; }
    bool CutAtEnd() const { return haveAfter_ && after_ < kStart; }
    const char* Bytes() const { return buffer_.data(); }

private:
    unsigned char plainAt(std::size_t k, char raw) const
    {
        auto byte = static_cast<std::uint8_t>(raw);
        return scrambled_ ? ScrambleByte(byte, first_ - 1 + k) : byte;
    }

    // Reads the raw bytes up to Text()[end - 1]; after the first read, the
    // whole rest of the window. The byte after the window comes with the
    // window's last part.
    bool load(std::size_t end)
    {
        if (end <= loaded_) return true;
        std::size_t to = loaded_ <= 1 ? std::min(n_ + 1, end) : n_ + 1;
        const bool last = to == n_ + 1;
        const std::size_t want = to - loaded_ + (last && haveAfter_ ? 1 : 0);
        // Text()[k] is the byte at 0-based file offset first - 2 + k.
        if (data_.ReadAt(first_ - 2 + loaded_, buffer_.data() + loaded_, want) != want) return false;
        if (last) {
            if (haveAfter_) after_ = plainAt(n_ + 1, buffer_[n_ + 1]);
            buffer_[n_ + 1] = static_cast<char>(kStart);
            to = n_ + 2;
        }
        loaded_ = to;
        return true;
    }

    const FileSlot& data_;
    const std::uint64_t first_;
    const std::size_t n_;
    const bool scrambled_;
    const bool haveBefore_;
    const bool haveAfter_;
    const std::size_t firstRead_;
    bool frontCounts_ = true;
    unsigned char after_ = kStart;
    std::size_t loaded_ = 0;  // Text()[0, loaded_) read
    std::size_t plain_ = 0;   // Text()[0, plain_) plain
    std::array<char, kWindow + 2> buffer_;
};

constexpr std::size_t kReadFailed = std::numeric_limits<std::size_t>::max();

}  // namespace

std::string ReadRecordAt(Session& session, IndexHit hit, std::string_view call)
{
    const std::int64_t position = hit.position;
    const LookupState& lookup = session.lookup;
    const FileSlot& data = lookup.dataSlot;
    if (call.empty() || std::any_of(call.begin(), call.end(), [](char c) { return static_cast<unsigned char>(c) >= kStart; }))
        return {};
    if (!data.IsOpen()) {
        WriteLog(session, "!No data file open");
        return {};
    }
    const std::uint64_t size = data.Size();
    if (position < 1 || static_cast<std::uint64_t>(position) > size) {
        WriteLog(session, "!Record position outside the data file:" + platform::GeneralNumberText(static_cast<double>(position)));
        return {};
    }

    const std::uint64_t first = static_cast<std::uint64_t>(position);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size - first + 1));
    RecordWindow window(data, first, n, size, lookup.ScrambledData, hit.listed);
    auto readFailed = [&] {
        WriteLog(session, "!Could not read the data file");
        return std::string();
    };
    if (!window.Start()) return readFailed();
    const unsigned char* text = window.Text();

    // The next 181 at or after from; the one after the window when no other.
    auto nextStart = [&](std::size_t from) {
        for (;;) {
            if (from > n) return n + 1;
            if (!window.Reach(from + 1)) return kReadFailed;
            const void* hit = std::memchr(text + from, kStart, window.Plain() - from);
            if (hit != nullptr) return static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - text);
            from = window.Plain();
        }
    };

    const std::size_t length = call.size();
    std::size_t match = 0;
    bool found = false;
    bool sawStart = false;
    for (std::size_t from = 0;;) {
        std::size_t at = nextStart(from);
        if (at == kReadFailed) return readFailed();
        if (at > n) break;
        if (at > 0) sawStart = true;
        if (at + length <= n + 1) {
            if (!window.Reach(at + length + 1)) return readFailed();
            if (std::memcmp(text + at + 1, call.data(), length) == 0 && (at > 0 || window.FrontCounts())) {
                match = at;
                found = true;
                break;
            }
        }
        from = at + 1;
    }
    if (!found) {
        if (!sawStart) WriteLog(session, "!No record start in the window at" + platform::GeneralNumberText(static_cast<double>(position)));
        return {};
    }

    const std::size_t start = match + 1;
    const std::size_t end = nextStart(start + 1);
    if (end == kReadFailed) return readFailed();
    std::size_t run = start + 1;
    while (run < end && text[run] >= 45 && text[run] <= 92) ++run;
    if (run != start + length) return {};
    // A callsign cut by the window's end may go on past it.
    if (run == n + 1 && !window.BackCounts()) return {};
    if (end == n + 1 && window.CutAtEnd()) {
        std::string note = "!Record cut at the end of its window: ";
        note.append(call);
        WriteLog(session, note);
    }
    return std::string(window.Bytes() + start, end - start + 1);
}

}  // namespace wexonda
