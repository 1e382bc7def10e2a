#pragma once
// One address opened for reading over HTTP or HTTPS (libcurl), read block by block on the calling
// thread. Waiting for the network never blocks for long: between short polls the caller's `wait`
// runs (to dispatch the window's events) and may end the wait. A transfer that breaks off is started
// again from where it stopped on the next read, so a caller that retries a failed read continues the
// file rather than starting over.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessaro {

// What a caller runs while the transfer waits for the network; false ends the wait (abort).
using InternetWait = std::function<bool()>;

// The program's use of the Internet library: its agent name. Certificate checks stay on.
struct InternetSession {
  std::string agent;
};

class InternetResource {
 public:
  enum class ReadResult { Data, End, Failed, Aborted };

  InternetResource() = default;
  ~InternetResource();
  InternetResource(const InternetResource&) = delete;
  InternetResource& operator=(const InternetResource&) = delete;

  // Starts the transfer of `address` (http or https only) and waits until its answer begins. False
  // when the address cannot be fetched (no connection, a refused certificate, an HTTP error status)
  // or the wait was ended; error() then tells why.
  bool Open(const InternetSession& session, const std::string& address, const InternetWait& wait);

  // The size the server announced, nothing when it did not.
  std::optional<uint64_t> size() const { return size_; }

  // Reads up to `capacity` bytes: Data with `got` > 0, End after the last byte, Failed when the
  // transfer broke off (the next call starts it again from the bytes received), Aborted when `wait`
  // returned false.
  ReadResult Read(char* buffer, size_t capacity, size_t& got, const InternetWait& wait);

  // Why the last open or read failed: the HTTP status of an error answer, else the library's code.
  long error() const { return error_; }

 private:
  bool Start();
  // Polls the transfer until data is pending or it has ended; false when `wait` said stop.
  bool WaitForData(const InternetWait& wait);
  void Finish();
  bool CheckAnswer();
  static size_t OnData(char* data, size_t size, size_t count, void* self);

  const InternetSession* session_ = nullptr;
  std::string address_;
  void* multi_ = nullptr;  // CURLM*
  void* easy_ = nullptr;   // CURL*
  bool done_ = false;      // the current transfer has ended
  int result_ = 0;         // its CURLcode
  bool paused_ = false;    // the data callback paused the transfer: pending_ was full
  bool answerChecked_ = false;
  bool failureSeen_ = false;  // a read has returned the current transfer's failure
  std::string pending_;    // received, not yet read
  uint64_t received_ = 0;  // bytes handed to the reader, over every start
  uint64_t skip_ = 0;      // bytes to drop at a restart the server answered from the beginning
  std::optional<uint64_t> size_;
  long error_ = 0;
};

}  // namespace tessaro
