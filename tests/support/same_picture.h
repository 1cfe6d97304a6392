// Comparing a picture with its reference for the tests: a failure says how many pixels differ
// and where the first one is (in reading order), with both colours, so that a small drift and a
// broken screen read differently at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/machine/picture.h"

// Success when `shown` and `reference` have the same size and the same colour at every pixel.
inline testing::AssertionResult same_picture(const ega::Picture& shown,
                                             const ega::Picture& reference) {
  if (shown.width != reference.width || shown.height != reference.height) {
    return testing::AssertionFailure()
           << "the picture is " << shown.width << " x " << shown.height << ", the reference "
           << reference.width << " x " << reference.height;
  }
  long differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.at(x, y) == reference.at(x, y)) continue;
      if (differing++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  char colours[64];
  std::snprintf(colours, sizeof colours, "#%06X where the reference has #%06X",
                shown.at(first_x, first_y), reference.at(first_x, first_y));
  return testing::AssertionFailure() << differing << " pixels differ, the first at (" << first_x
                                     << ", " << first_y << "): " << colours;
}
