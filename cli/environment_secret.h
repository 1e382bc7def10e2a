#pragma once
// Secrets handed over in environment variables (--key-env, --iv-env).

#include <optional>
#include <string>

#include "platform/secure_wipe.h"

namespace tessaro::cli {

// The text of environment variable `name`, taken out of the environment: its bytes are overwritten in
// place and the variable is removed, so the secret cannot be read from /proc/PID/environ for the rest
// of the run. Nothing when the variable is not set.
std::optional<SecretBuffer> TakeEnvironmentSecret(const std::string& name);

}  // namespace tessaro::cli
