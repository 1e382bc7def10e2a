#pragma once
// Makes new stored logins cheap for the lifetime of the object, so that tests with many first runs,
// logins and password changes stay fast. Logins still use the cost stored with each verifier.

#include "keys/login_hash.h"

namespace tessaro::test {

// The least cost libsodium's Argon2id takes: one pass over 8 KiB.
inline constexpr LoginHashCost kCheapLoginHashCost = {1, 8};

class CheapLoginHash {
 public:
  explicit CheapLoginHash(LoginHashCost cost = kCheapLoginHashCost) : saved_(NewLoginHashCost()) {
    SetNewLoginHashCostForTesting(cost);
  }
  ~CheapLoginHash() { SetNewLoginHashCostForTesting(saved_); }
  CheapLoginHash(const CheapLoginHash&) = delete;
  CheapLoginHash& operator=(const CheapLoginHash&) = delete;

 private:
  LoginHashCost saved_;
};

}  // namespace tessaro::test
