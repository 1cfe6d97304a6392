// What the parts of the platform layer share inside it: the display this program is attached
// to. The programs themselves never include this header.
#pragma once

#include "platform/display.h"

namespace ega {

// The display that start_platform attached this program to. NOTE: only after start_platform.
Display& program_display();

}  // namespace ega
