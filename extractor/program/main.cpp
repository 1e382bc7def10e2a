#include <windows.h>

#include "archive/archive_extract.h"
#include "archive/archive_reader.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace tessaro;
  ArchiveListing listing;
  if (!ListArcFiles(nullptr, {"self.exe"}, 0, &listing, {})) return 1;
  ArchiveJob job;
  for (const auto& g : listing.groups) decode(job, g);
  return 0;
}
