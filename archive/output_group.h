#pragma once
// One output file of a job and its inputs. The encryption job hands one group per output file to the
// writer (inputs: source paths); the decryption job hands one group per archive to the reader (path: the
// archive; inputs: the selected entry names, each with the number of leading characters of the name
// that are dropped when its output path is formed).

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

struct OutputInput {
  std::string szPath;      // a source path, or an entry name as stored in the archive
  uint32_t skipCount = 0;  // reader only
  bool written = false;    // writer only: set once the source was stored in the output
};

struct OutputGroup {
  std::string szPath;  // the output file (writer) or the archive (reader)
  std::vector<OutputInput> inputs;
};

}  // namespace tessaro
