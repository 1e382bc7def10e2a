#include "platform/threaded_output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_data.h"

namespace tessaro {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Pieces of every size, smaller and larger than the buffers, arrive whole and in order.
TEST(ThreadedOutput, HandsOnEveryByteInOrder) {
  const std::string data = test::RandomBytes(300000, 1);
  std::string received;
  {
    ThreadedOutput thread(
        [&](const uint8_t* p, size_t n) {
          received.append(reinterpret_cast<const char*>(p), n);
          return true;
        },
        3, 1000);
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 % 4097 + 1) {
      piece = std::min(piece, data.size() - at);
      ASSERT_TRUE(thread.Put(Bytes(data) + at, piece));
    }
    EXPECT_TRUE(thread.Finish());
  }
  EXPECT_TRUE(received == data);
}

// A refusal of the next stage reaches the caller, who is never left waiting for room.
TEST(ThreadedOutput, ARefusalStopsTheCaller) {
  const std::string data = test::RandomBytes(100000, 2);
  size_t calls = 0;
  ThreadedOutput thread([&](const uint8_t*, size_t) { return ++calls < 3; }, 2, 1000);
  bool refused = false;
  for (size_t at = 0; at < data.size() && !refused; at += 500) refused = !thread.Put(Bytes(data) + at, 500);
  EXPECT_FALSE(thread.Finish());
  EXPECT_EQ(calls, 3u);
}

}  // namespace
}  // namespace tessaro
