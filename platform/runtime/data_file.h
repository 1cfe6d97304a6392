// Opening the programs' data files (the text and byte readers of console.h) and the runtime
// error numbers of failed system calls, shared by the readers and nothing else.
#pragma once

#include <cstdint>

namespace ega {

// The runtime error number for a failed system call's errno: the old system's numbers for
// "not found", "path not found" and "access denied", any other errno as it is.
int error_number_for(int error);
// The same for a failed open of `name`: a name whose folder does not exist is "path not found".
int open_error_number(const char* name, int error);
// Opens `name` with `flags` for a file reader and gives the descriptor and the file's size; -1
// and the runtime error number in `failure` when it cannot be opened, or is a folder.
int open_data_file(const char* name, int flags, std::uint64_t& size, int& failure);

}  // namespace ega
