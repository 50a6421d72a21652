// Opening the field-search files and reading words, hit lists and records.
#include "wexonda/fieldsearch/field_search_files.h"

#include <algorithm>
#include <array>

#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::size_t kEntryBytes = 4;
// Bytes [offset, offset + n) of slot, n at most the cache's overlap, through
// the cache; shorter at the end of the file or on a read error.
std::string_view readCached(const FileSlot& slot, FileBlockCache& cache, std::uint64_t offset, std::size_t n)
{
    constexpr std::size_t kPiece = FileBlockCache::kBlockBytes + FileBlockCache::kOverlapBytes;
    if (offset >= slot.Size()) return {};
    if (cache.blocks.empty()) {
        cache.blocks.assign(FileBlockCache::kSlots, 0);
        cache.bytes.assign(FileBlockCache::kSlots, std::string());
    }
    const std::uint64_t block = offset / FileBlockCache::kBlockBytes;
    const std::size_t at = static_cast<std::size_t>(block % FileBlockCache::kSlots);
    std::string& piece = cache.bytes[at];
    if (cache.blocks[at] != block + 1) {
        const std::uint64_t start = block * FileBlockCache::kBlockBytes;
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, slot.Size() - start)));
        piece.resize(slot.ReadAt(start, piece.data(), piece.size()));
        // A short read is not kept: the next read tries again.
        cache.blocks[at] = piece.size() == std::min<std::uint64_t>(kPiece, slot.Size() - start) ? block + 1 : 0;
    }
    const std::size_t within = static_cast<std::size_t>(offset - block * FileBlockCache::kBlockBytes);
    if (within >= piece.size()) return {};
    return std::string_view(piece).substr(within, std::min(n, piece.size() - within));
}

FieldSearchState& state(Session& session) { return session.fieldSearch; }

}  // namespace

bool OpenFieldSearchFiles(Session& session)
{
    LookupState& lookup = session.lookup;
    FieldSearchState& search = state(session);
    lookup.DatabaseDrive = session.settings.InputCDROM;
    lookup.dataSlot.Close();
    lookup.indexSlot.Close();
    search.CloseFiles();

    const platform::DriveMap& drives = session.services.drives;
    const std::string& drive = lookup.DatabaseDrive;
    const bool opened =
        search.dataSlot.OpenDrivePath(drives, drive + "\\ham0\\wexonda.dat") == FileSlot::DriveOpen::Opened &&
        search.indexSlot.OpenDrivePath(drives, drive + "\\ham0\\wxiindex.dat") == FileSlot::DriveOpen::Opened &&
        search.wordSlot.OpenDrivePath(drives, drive + "\\ham0\\wxi.dat") == FileSlot::DriveOpen::Opened;
    if (!opened) {
        search.CloseFiles();
        // The lookup's words for the current drive, without its change of
        // DatabaseDrive: the search offers no drive search.
        const std::string named = drive.empty() ? std::string("current drive.") : drive;
        WriteLog(session, "!Could not find database on " + named);
        session.services.prompts.Message("Could not find database on " + named);
        return false;
    }
    const std::uint64_t indexSize = search.indexSlot.Size();
    search.indexEntries = indexSize / kEntryBytes;
    if (indexSize % kEntryBytes != 0) {
        WriteLog(session, "!The word index wxiindex.dat ends in a part entry of " +
                              std::to_string(indexSize % kEntryBytes) + " bytes");
    }
    return true;
}

void CloseFieldSearchFiles(Session& session) { state(session).CloseFiles(); }

std::uint64_t IndexEntryCount(const Session& session) { return session.fieldSearch.indexEntries; }

std::uint32_t BytesToLong(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint64_t IndexEntryPosition(Session& session, std::uint64_t entry)
{
    FieldSearchState& search = state(session);
    if (entry < 1 || entry > search.indexEntries) return 0;
    const std::string_view bytes =
        readCached(search.indexSlot, search.indexBlocks, (entry - 1) * kEntryBytes, kEntryBytes);
    if (bytes.size() < kEntryBytes) {
        WriteLog(session, "!Could not read entry " + std::to_string(entry) + " of wxiindex.dat");
        return 0;
    }
    const std::uint64_t position = BytesToLong(bytes);
    // The closing entry may point just past the word file's last byte.
    if (position == 0 || position >= kFieldSearchPositionLimit || position > search.wordSlot.Size() + 1) {
        WriteLog(session, "!Entry " + std::to_string(entry) + " of wxiindex.dat gives the position " +
                              std::to_string(position) + " outside wxi.dat");
        return 0;
    }
    return position;
}

bool ReadIndexWord(Session& session, std::uint64_t entry, std::string& word, std::uint64_t& position)
{
    word.clear();
    const std::uint64_t at = IndexEntryPosition(session, entry);
    if (at == 0) return false;
    FieldSearchState& search = state(session);
    const std::string_view stored = readCached(search.wordSlot, search.wordBlocks, at - 1, kMaxIndexWordBytes);
    if (stored.empty()) {
        WriteLog(session, "!No word at position " + std::to_string(at) + " of wxi.dat");
        return false;
    }
    // Unscrambled sixteen bytes at a time, only as far as the piece that
    // holds the tag (most words fit in the first), and appended up to the
    // tag: no byte-wise growth, and a scan reuses the word's room from one
    // entry to the next.
    constexpr std::size_t kPiece = 16;
    const auto isTag = [](char c) { return static_cast<unsigned char>(c) >= kFirstTag; };
    std::array<char, kPiece> piece;
    std::size_t i = 0;
    while (i < stored.size()) {
        const std::size_t n = std::min(kPiece, stored.size() - i);
        std::copy_n(stored.data() + i, n, piece.data());
        // A whole piece is one wide XOR.
        if (n == kPiece) {
            ScrambleBytes(piece.data(), kPiece, at + i);
        } else {
            ScrambleBytes(piece.data(), n, at + i);
        }
        const auto end = piece.begin() + static_cast<std::ptrdiff_t>(n);
        const auto tag = std::find_if(piece.begin(), end, isTag);
        const bool tagged = tag != end;
        const std::size_t taken = static_cast<std::size_t>(tag - piece.begin()) + (tagged ? 1 : 0);
        word.append(piece.data(), taken);
        i += taken;
        if (tagged) break;
    }
    if (static_cast<unsigned char>(word.back()) < kFirstTag) {
        WriteLog(session, "!The word at position " + std::to_string(at) + " of wxi.dat has no tag");
        // Its list is taken to begin 100 bytes on, as a tagless word of
        // full length would have it.
        i = kMaxIndexWordBytes;
    }
    position = at + i;
    return true;
}

bool ReadHitList(Session& session, std::uint64_t& start, std::uint64_t end, std::string& list)
{
    FieldSearchState& search = state(session);
    const std::uint64_t from = start;
    start = end;
    list.clear();
    if (end == from) return true;
    const auto bad = [&](const std::string& why) {
        WriteLog(session, "!The hit list from position " + std::to_string(from) + " to " + std::to_string(end) +
                              " of wxi.dat " + why);
        list.clear();
        return false;
    };
    if (from == 0 || end < from) return bad("runs backwards");
    if (end >= kFieldSearchPositionLimit || end - 1 > search.wordSlot.Size()) return bad("lies past the file");
    const std::uint64_t length = end - from;
    if (length % kHitEntryBytes != 0) return bad("is not whole entries");
    if (length <= FileBlockCache::kOverlapBytes) {
        // A short list usually lies in the piece its word was just read from.
        list.assign(readCached(search.wordSlot, search.wordBlocks, from - 1, static_cast<std::size_t>(length)));
        if (list.size() != length) return bad("cannot be read");
    } else {
        list.resize(static_cast<std::size_t>(length));
        if (search.wordSlot.ReadAt(from - 1, list.data(), list.size()) != list.size()) return bad("cannot be read");
    }
    std::uint32_t last = 0;
    for (std::size_t at = 0; at < list.size(); at += kHitEntryBytes) {
        const std::uint32_t offset = BytesToLong(std::string_view(list).substr(at, 4));
        if (offset < last) return bad("has falling offsets");
        last = offset;
    }
    return true;
}

bool ReadHitBytes(Session& session, std::uint64_t offset, std::string& bytes)
{
    FieldSearchState& search = state(session);
    bytes.clear();
    if (offset >= kFieldSearchPositionLimit || offset >= search.dataSlot.Size()) return false;
    bytes.resize(kHitRecordBytes);
    bytes.resize(search.dataSlot.ReadAt(offset, bytes.data(), bytes.size()));
    return !bytes.empty();
}

std::string CleanHitRecord(std::string_view bytes, std::uint64_t position)
{
    std::string buffer(bytes);
    // Descramble up to and including the next record's 181 (7th byte on).
    std::size_t done = 0;
    while (done < buffer.size()) {
        const auto plain = ScrambleByte(static_cast<std::uint8_t>(buffer[done]), position + done);
        buffer[done] = static_cast<char>(plain);
        ++done;
        if (plain == kFirstTag && done >= 7) break;
    }
    buffer.push_back(static_cast<char>(kFirstTag));
    // A buffer of five bytes or fewer has only the 181 just appended to cut at.
    const std::size_t cut = buffer.find(static_cast<char>(kFirstTag), 5);
    buffer.resize(cut == std::string::npos ? buffer.size() - 1 : cut);
    if (!buffer.empty()) buffer.erase(0, 1);
    return CleanRecord(buffer);
}

bool ReadHitRecord(Session& session, std::uint64_t offset, std::string& text)
{
    session.lookup.ScrambledData = true;
    text.clear();
    std::string& bytes = state(session).readBuffer;
    if (!ReadHitBytes(session, offset, bytes)) return false;
    text = CleanHitRecord(bytes, offset + 1);
    return true;
}

}  // namespace wexonda
