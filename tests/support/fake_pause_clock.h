// A clock that a test controls, put behind the millisecond wait for as long as it lives, with
// the machine at speed 1: time stands still but for what the test moves on and the sleeps the
// wait asks for, each of which it records and ends at its deadline plus a chosen lateness.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/pacing.h"
#include "platform/runtime/pause_clock.h"
#include "platform/runtime/settings.h"

class FakePauseClock final : public ega::MachineClock {
 public:
  static constexpr std::int64_t kMillisecond = 1'000'000;  // ns
  static constexpr std::int64_t kStart = 1'000 * kMillisecond;
  // A sleep without a deadline (the machine standing still) lasts this long.
  static constexpr std::int64_t kLook = 200 * kMillisecond;

  FakePauseClock() : saved_speed_(ega::settings().speed) {
    ega::settings().speed = 1;
    ega::set_pause_clock(this);
  }
  ~FakePauseClock() override {
    ega::set_pause_clock(nullptr);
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

  std::int64_t now_ns() override { return now_; }
  void sleep(std::int64_t deadline, std::uint32_t, bool) override {
    if (deadline == ega::kNoDeadline) deadline = now_ + kLook;
    deadlines_.push_back(deadline);
    if (now_ < deadline) now_ = deadline + lateness_;
  }

 private:
  std::int64_t now_ = kStart;
  std::int64_t lateness_ = 0;
  std::vector<std::int64_t> deadlines_;
  double saved_speed_;
};
