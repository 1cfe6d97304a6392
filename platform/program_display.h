// The display this program is attached to, for the parts of the platform layer that draw on it
// or read its keys. The programs themselves never include this header.
#pragma once

#include "platform/display.h"

namespace ega {

// The display that start_platform attached this program to; empty before.
DisplayRef program_display();

}  // namespace ega
