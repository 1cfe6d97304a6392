// `shapes preview DIR`: plays a lesson folder in the window with the `lesson` program and, each
// time a file of the folder is saved, checks it and plays it again at the prompt it was at (the
// machine's seek, `ega seek`), until Ctrl-C or the window closes. A lesson that no longer reads
// shows the reader's message on the screen (the lesson program writes it there) and plays
// again at the next save.
#pragma once

#include <string>
#include <vector>

namespace shapes {

// The command; its exit code: 0 when ended by Ctrl-C or the window, 1 when the lesson program
// or ega cannot be found, 2 for a usage error.
int preview_folder(std::vector<std::string> args);

}  // namespace shapes
