// The display this program is attached to (program_display.h).
#include "platform/machine/program_display.h"

#include "platform/machine/host.h"

namespace ega {
namespace {

DisplayRef attached_display;

}  // namespace

DisplayRef attach_display(std::string& error) {
  attached_display = DisplayRef(host::attach_program_display(error));
  return attached_display;
}

DisplayRef program_display() {
  return attached_display;
}

}  // namespace ega
