#pragma once
// Facts about the output files of a job (an archive, an extracted file).

#include <sys/types.h>

#include <string>

namespace tessaro {

// The permission bits of a new output file: what an ordinary new file gets, read and write for
// everyone, less the process's umask.
mode_t NewFileMode();

// Whether anything is at `path` already (a file of any kind, readable or not, or a dangling link): the
// rules for existing outputs apply to it, so that no rule is passed over because a file cannot be read.
bool OutputExists(const std::string& path);

}  // namespace tessaro
