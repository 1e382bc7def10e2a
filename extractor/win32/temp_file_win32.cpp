// Overwriting a temporary file before it is deleted (platform/temp_file.h) on Win32.
#include <vector>

#include "extractor/win32/win32_text.h"
#include "platform/temp_file.h"

namespace tessaro {

// Starts at the beginning wherever the position was, and gives up silently on an error. 150000
// bytes go out as 65536, 65536 and 18928.
void OverwriteWithZeros(int fd) {
  const HANDLE h = HandleOf(fd);
  LARGE_INTEGER size{}, start{};
  if (!GetFileSizeEx(h, &size) || !SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return;
  const std::vector<char> zeros(65536, 0);
  for (LONGLONG left = size.QuadPart; left > 0;) {
    const DWORD n = static_cast<DWORD>(std::min<LONGLONG>(left, static_cast<LONGLONG>(zeros.size())));
    DWORD written = 0;
    if (!WriteFile(h, zeros.data(), n, &written, nullptr) || written == 0) return;
    left -= written;
  }
  // Without the flush, a deletion right afterwards could discard the zeros while still in the
  // cache.
  FlushFileBuffers(h);
}

}  // namespace tessaro
