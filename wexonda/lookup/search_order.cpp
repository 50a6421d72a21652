// Building the search order of an index from its lines in ascending order.
#include "wexonda/lookup/search_order.h"

#include <sys/mman.h>

#include <algorithm>
#include <vector>

namespace wexonda {

namespace {

// A large image is searched at random places; backed by large pages it
// costs the processor far fewer address-translation misses. Only a hint: it
// must come before the memory is first touched.
void adviseLargePages(char* data, std::size_t size)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    if (size < 2 * kLargePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

// The tree's nodes in order (left subtree, node, right subtree) are the
// lines in ascending order, so one pass over the lines fills every slot, and
// loading needs no more memory than the image and one block.
std::shared_ptr<const std::string> BuildSearchOrder(std::uint64_t count, std::uint64_t blockLines,
                                                    const IndexLineReader& read)
{
    constexpr std::uint64_t kLine = SearchOrder::kLineLength;
    if (count == 0 || blockLines == 0) return nullptr;
    const std::uint64_t full = SearchOrder::fullSlots(count);
    const std::uint64_t ranks = SearchOrder::ranksOffset(count);
    auto order = std::make_shared<std::string>();
    const auto bytes = static_cast<std::size_t>(SearchOrder::imageBytes(count));
    order->reserve(bytes);
    adviseLargePages(order->data(), bytes);
    order->resize(bytes);
    char* image = order->data();

    const std::uint64_t linesPerBlock = std::min(blockLines, count);
    std::vector<char> block(static_cast<std::size_t>(linesPerBlock * kLine));
    std::uint64_t blockFirst = 0;
    std::uint64_t blockCount = 0;
    auto lineAt = [&](std::uint64_t line) -> const char* {
        if (line >= blockFirst + blockCount) {
            blockFirst = line;
            blockCount = std::min(linesPerBlock, count - line);
            if (!read(line, blockCount, block.data())) return nullptr;
        }
        return block.data() + (line - blockFirst) * kLine;
    };

    const char* first = lineAt(0);
    if (first == nullptr) return nullptr;
    std::memcpy(image, first, kLine);

    struct Node {
        std::uint64_t slot, low, high;
    };
    std::vector<Node> pending;
    auto descendLeft = [&](Node node) {
        for (;;) {
            pending.push_back(node);
            const std::uint64_t mid = node.low + (node.high - node.low) / 2;
            if (mid == node.low) return;
            node = {2 * node.slot, node.low, mid - 1};
        }
    };
    if (count > 1) descendLeft({1, 1, count - 1});
    std::uint64_t packed = 0;  // last-level slots placed so far
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        const std::uint64_t mid = node.low + (node.high - node.low) / 2;
        std::uint64_t place = node.slot;
        if (node.slot >= full) {
            const std::uint64_t bit = node.slot - full;
            if (bit >= full) return nullptr;  // a deeper level: never for a halving search
            char* word = image + ranks + bit / 64 * 16;
            std::uint64_t bits;
            std::memcpy(&bits, word, sizeof bits);
            bits |= std::uint64_t{1} << (bit % 64);
            std::memcpy(word, &bits, sizeof bits);
            place = full + packed++;
        }
        const char* line = lineAt(mid);
        if (line == nullptr) return nullptr;
        std::memcpy(image + place * kLine, line, kLine);
        if (mid < node.high) descendLeft({2 * node.slot + 1, mid + 1, node.high});
    }

    std::uint64_t before = 0;
    for (std::uint64_t at = ranks; at < bytes; at += 16) {
        std::memcpy(image + at + 8, &before, sizeof before);
        std::uint64_t bits;
        std::memcpy(&bits, image + at, sizeof bits);
        before += static_cast<std::uint64_t>(__builtin_popcountll(bits));
    }
    return order;
}

}  // namespace wexonda
