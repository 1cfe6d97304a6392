// The display of the browser host: a block of the module's own memory, which the page fills
// before a program starts and reads back after it has ended.
#pragma once

#include "platform/machine/display.h"

namespace ega {

DisplayMemory& browser_display();

}  // namespace ega
