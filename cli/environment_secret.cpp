#include "cli/environment_secret.h"

#include <cstdlib>
#include <cstring>

namespace tessaro::cli {

std::optional<SecretBuffer> TakeEnvironmentSecret(const std::string& name) {
  char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  SecretBuffer secret{std::string_view(value)};
  // unsetenv alone only drops the pointer: the bytes stay in the block the kernel shows as environ.
  SecureWipe(value, std::strlen(value));
  ::unsetenv(name.c_str());
  return secret;
}

}  // namespace tessaro::cli
