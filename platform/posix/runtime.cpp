// The rest of the runtime on the POSIX host: the monotonic clock and its sleep, the place of a
// failing call inside the executable, and the free memory the heap may take.
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/machine/host.h"

namespace ega::host {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

std::int64_t monotonic_ns() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

void sleep_until(std::int64_t deadline) {
  const struct timespec until {
    static_cast<time_t>(deadline / kNanosecondsPerSecond),
        static_cast<long>(deadline % kNanosecondsPerSecond)
  };
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// The place of a call as the executable's file gives it: the return address less one, so that
// it lies inside the call instruction, less the load bias of the object that holds it (for a
// position-independent executable, its offset from the start of the executable), which is what
// addr2line takes. A null place stays 0.
std::uintptr_t place_in_program(const void* return_address) {
  if (return_address == nullptr) return 0;
  const void* place = static_cast<const char*>(return_address) - 1;
  struct Search {
    std::uintptr_t address;
    std::uintptr_t bias;
    bool found;
  } search{reinterpret_cast<std::uintptr_t>(place), 0, false};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (wanted->address >= start && wanted->address < start + segment.p_memsz) {
            wanted->bias = info->dlpi_addr;
            wanted->found = true;
            return 1;
          }
        }
        return 0;
      },
      &search);
  return search.found ? search.address - search.bias : search.address;
}

std::size_t free_memory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return SIZE_MAX;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size);
}

}  // namespace ega::host
