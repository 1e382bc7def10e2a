// Command-line front end over the engine.
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: tessaro-cli COMMAND [OPTION]... [ARG]...\n"
    "Encrypt, decrypt and wipe files from scripts.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::fprintf(stderr, "tessaro-cli: unknown command '%s'\n", argv[1]);
  return 2;
}
