#pragma once
// The permission bits of a new output file (an archive, an extracted file).

#include <sys/types.h>

namespace tessaro {

// What an ordinary new file gets: read and write for everyone, less the process's umask.
mode_t NewFileMode();

}  // namespace tessaro
