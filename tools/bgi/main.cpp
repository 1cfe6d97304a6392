// Writes the driver descriptor "EGAVGA.BGI" that this machine's graphics library reads: the one
// mode of the emulated adapter and the display's aspect value (platform/graphics/driver_file.h).
// Usage: bgi_generate OUT
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/graphics/driver_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bgi_generate OUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = ega::build_driver_file(ega::standard_driver());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "bgi_generate: %s: cannot write the file\n", argv[1]);
    return 1;
  }
  return 0;
}
