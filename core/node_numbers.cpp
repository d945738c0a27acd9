// Numbers of the directory nodes: a table of chunks of node references, filled as nodes are
// made (also on the stat threads) and read without a lock by whoever got a node's number.

#include <mutex>
#include <vector>

#include "core/model.h"

namespace {

constexpr uint32_t kChunkSize = 1u << kNodeChunkBits;
constexpr uint32_t kMaxChunks = 1u << (32 - kNodeChunkBits);

struct NodeNumbers {
    std::mutex lock;
    std::vector<uint32_t> unused;  // numbers given back, used again first
    uint32_t next = 0;
};
NodeNumbers gNumbers;  // constant-initialized: ready before any node is made

}  // namespace

// Chunks are made once and kept: the table holds one reference per node at the most made.
SubdirInfo** gNodeChunks[kMaxChunks];

uint32_t NumberNode(SubdirInfo* node) {
    NodeNumbers& numbers = gNumbers;
    std::lock_guard<std::mutex> hold(numbers.lock);
    uint32_t number;
    if (!numbers.unused.empty()) {
        number = numbers.unused.back();
        numbers.unused.pop_back();
    } else {
        number = numbers.next++;
        SubdirInfo**& chunk = gNodeChunks[number >> kNodeChunkBits];
        if (!chunk) chunk = new SubdirInfo*[kChunkSize]();
    }
    gNodeChunks[number >> kNodeChunkBits][number & (kChunkSize - 1)] = node;
    return number;
}

void ForgetNodeNumber(uint32_t number) {
    NodeNumbers& numbers = gNumbers;
    std::lock_guard<std::mutex> hold(numbers.lock);
    gNodeChunks[number >> kNodeChunkBits][number & (kChunkSize - 1)] = nullptr;
    numbers.unused.push_back(number);
}
