// What the record display makes of the photo list and the notes file, kept
// per version of each file (platform::KeptFiles).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wexonda {

// "\ham0\photos\photos.txt": its lines in ASCII upper case.
struct ListedPhotos {
    std::unordered_set<std::string> calls;
};

// "notes.txt": where each callsign's blocks lie in bytes.
struct NotesIndex {
    std::string bytes;
    struct Block {
        std::size_t begin = 0;  // the line after the header line
        std::size_t end = 0;    // the next header line, or the end of bytes
    };
    // By the callsign of the header line as written, in file order.
    std::unordered_map<std::string, std::vector<Block>> blocks;
};

}  // namespace wexonda
