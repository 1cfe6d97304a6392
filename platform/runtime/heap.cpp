// The heap of the emulated machine: zeroed blocks that last until the program ends, within the
// budget that EGA_MEMORY sets (unlimited by default, then bounded by the free memory).
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/machine/host.h"
#include "platform/runtime/console.h"
#include "platform/runtime/settings.h"

namespace ega {
namespace {

// Every block handed out, owned here until the program ends.
std::vector<std::unique_ptr<std::byte[]>> blocks;
std::size_t bytes_handed_out = 0;

}  // namespace
}  // namespace ega

using namespace ega;

std::byte* try_allocate(std::size_t n) {
  if (n > memory_available()) return nullptr;
  try {
    // make_unique of an array value-initialises it: the block comes zeroed.
    blocks.push_back(std::make_unique<std::byte[]>(n == 0 ? 1 : n));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  bytes_handed_out += n;
  return blocks.back().get();
}

std::byte* allocate(std::size_t n) {
  std::byte* block = try_allocate(n);
  if (block == nullptr) runtime_error(kErrorHeapOverflow, __builtin_return_address(0));
  return block;
}

std::size_t memory_available() {
  const Settings& limits = settings();
  if (!limits.memory_limited) return host::free_memory();
  return bytes_handed_out >= limits.memory_limit ? 0 : limits.memory_limit - bytes_handed_out;
}

void release_heap() {
  blocks.clear();
  bytes_handed_out = 0;
}
