#pragma once
// The download tests' web server (update_server.py) on a free port of 127.0.0.1, started by the test
// and stopped when the object goes. With `https` it presents a self-signed certificate made for it.

#include <string>
#include <sys/types.h>

#include "tests/support/temp_dir.h"

namespace tessaro::test {

class LocalWebServer {
 public:
  // Serves the files of `root` (see update_server.py for its special paths).
  explicit LocalWebServer(const std::string& root, bool https = false);
  ~LocalWebServer();
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  // Listening.
  bool ok() const { return port_ > 0; }
  // "http://127.0.0.1:<port>" (or https), the address of the server's root.
  std::string base() const;
  std::string Url(const std::string& path) const { return base() + path; }
  // How often `path` has been asked for.
  int Requests(const std::string& path) const;

 private:
  TempDir dir_;
  bool https_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace tessaro::test
