#include "net/update_news.h"

#include "net/bounded_read.h"
#include "platform/errors.h"

namespace tessaro {

int GetNewsFromFile(UiSink* owner, const std::string& fileName, std::string& news) {
  // The read failure names the size of the buffer the text is read into, its end NUL included.
  if (!ReadFileStart(owner, "GetNewsFromFile()", fileName, kNewsMaxBytes, kNewsMaxBytes + 1, news)) return 0;
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
