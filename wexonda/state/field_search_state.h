// The field search's share of the process-wide state: its own three file
// slots, the read buffers reused between reads, and the stop request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wexonda/state/file_slot.h"
#include "wexonda/state/hit_list.h"

namespace wexonda {

// Pieces of a file kept from earlier reads, each in its place by its number
// in the file: the first probes of every binary search of the index fall on
// the same few pieces, and a scan reads its file piece by piece.
struct FileBlockCache {
    static constexpr std::size_t kBlockBytes = 4096;
    // Each piece holds this much of the next one too, so that a read of up
    // to this many bytes is always served by one piece.
    static constexpr std::size_t kOverlapBytes = 128;
    static constexpr std::size_t kSlots = 1024;

    std::vector<std::uint64_t> blocks;  // the piece's number + 1 per slot; 0 for none
    std::vector<std::string> bytes;     // its bytes (fewer at the end of the file)
    void Clear()
    {
        blocks.clear();
        bytes.clear();
    }
};

struct FieldSearchState {
    // The search's own slots: a lookup started from the main window while a
    // search yields uses the lookup's slots and cannot close these.
    FileSlot dataSlot;   // "\ham0\wexonda.dat"
    FileSlot indexSlot;  // "\ham0\wxiindex.dat"
    FileSlot wordSlot;   // "\ham0\wxi.dat"
    // Entries of the open word index (whole 4-byte entries), closing entry
    // included; 0 when none is open.
    std::uint64_t indexEntries = 0;

    // Reused between reads; their contents mean nothing between calls.
    FileBlockCache indexBlocks;
    FileBlockCache wordBlocks;
    std::string readBuffer;

    // Set by Stop, by the merge limit and by closing the window; cleared when
    // a search starts; read at every check point of a running search.
    bool stopRequested = false;
    // A search is running (its yields serve events that could start another).
    bool running = false;
    // Windows before 3.95 shows only 200 rows. Always false on this
    // platform: WindowsVersion holds the kernel's version, and a kernel
    // numbered 3.x is no old Windows. Tests set it.
    bool oldWindows = false;

    // The session's result grid (a HitGrid), made at start-up by
    // SessionHitGrid; the main window steps through it from then on.
    std::unique_ptr<HitList> hitGrid;

    void CloseFiles()
    {
        dataSlot.Close();
        indexSlot.Close();
        wordSlot.Close();
        indexEntries = 0;
        indexBlocks.Clear();
        wordBlocks.Clear();
    }
};

}  // namespace wexonda
