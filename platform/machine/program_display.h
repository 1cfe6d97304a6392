// The display this program is attached to, for the parts of the platform layer that draw on it
// or read its keys (the runtime, the graphics library). The programs themselves never include
// this header.
#pragma once

#include <string>

#include "platform/machine/display.h"

namespace ega {

// Attaches the program to its display through the host (host.h), once, at start-up
// (start_platform); an empty DisplayRef and `error` when it cannot be used.
DisplayRef attach_display(std::string& error);

// The display that start_platform attached this program to; empty before.
DisplayRef program_display();

}  // namespace ega
