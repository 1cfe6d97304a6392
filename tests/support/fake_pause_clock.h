// A clock that a test controls, put behind the millisecond wait for as long as it lives, with
// the machine at speed 1: time stands still but for what the test moves on and the sleeps the
// wait asks for, each of which it records and ends at its deadline plus a chosen lateness.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/pause_clock.h"
#include "platform/runtime/settings.h"

class FakePauseClock {
 public:
  static constexpr std::int64_t kMillisecond = 1'000'000;  // ns
  static constexpr std::int64_t kStart = 1'000 * kMillisecond;

  FakePauseClock() : saved_speed_(ega::settings().speed) {
    now_ = kStart;
    lateness_ = 0;
    deadlines_.clear();
    ega::settings().speed = 1;
    ega::set_pause_clock({now_ns, sleep_until});
  }
  ~FakePauseClock() {
    ega::set_pause_clock(ega::host_pause_clock());
    ega::settings().speed = saved_speed_;
  }
  FakePauseClock(const FakePauseClock&) = delete;
  FakePauseClock& operator=(const FakePauseClock&) = delete;

  // Time passing outside the wait (the caller's own work).
  void advance(std::int64_t ns) { now_ += ns; }
  // How late each sleep wakes after its deadline from now on.
  void wake_late_by(std::int64_t ns) { lateness_ = ns; }
  std::int64_t now() const { return now_; }
  // The deadline of every sleep so far, in order.
  const std::vector<std::int64_t>& deadlines() const { return deadlines_; }

 private:
  static std::int64_t now_ns() { return now_; }
  static void sleep_until(std::int64_t deadline) {
    deadlines_.push_back(deadline);
    if (now_ < deadline) now_ = deadline + lateness_;
  }

  static inline std::int64_t now_ = kStart;
  static inline std::int64_t lateness_ = 0;
  static inline std::vector<std::int64_t> deadlines_;
  double saved_speed_;
};
