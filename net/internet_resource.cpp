#include "net/internet_resource.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace tessaro {
namespace {

// The transfer hands over blocks of this size; more than one block is never kept waiting.
constexpr long kBlockBytes = 4096;
// How long one poll of the network lasts before the caller's wait runs again.
constexpr int kPollMs = 50;
constexpr long kConnectSeconds = 30;
// A transfer that delivers nothing for this long has broken off.
constexpr long kStalledSeconds = 60;

CURL* Easy(void* p) { return static_cast<CURL*>(p); }
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

}  // namespace

InternetResource::~InternetResource() { Finish(); }

void InternetResource::Finish() {
  if (multi_ && easy_) curl_multi_remove_handle(Multi(multi_), Easy(easy_));
  if (easy_) curl_easy_cleanup(Easy(easy_));
  if (multi_) curl_multi_cleanup(Multi(multi_));
  easy_ = multi_ = nullptr;
}

bool InternetResource::Open(const InternetSession& session, const std::string& address, const InternetWait& wait) {
  session_ = &session;
  address_ = address;
  received_ = skip_ = 0;
  size_.reset();
  pending_.clear();
  if (!Start()) return false;
  if (!WaitForData(wait)) return false;
  if (!pending_.empty()) return true;
  // Ended before any data: an empty file, or a failure.
  if (result_ != CURLE_OK) {
    if (error_ == 0) error_ = result_;
    return false;
  }
  return CheckAnswer();
}

bool InternetResource::Start() {
  Finish();
  done_ = paused_ = answerChecked_ = failureSeen_ = false;
  result_ = CURLE_OK;
  error_ = 0;
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) {
    error_ = CURLE_FAILED_INIT;
    done_ = true;
    result_ = CURLE_FAILED_INIT;
    return false;
  }
  CURL* e = Easy(easy_);
  curl_easy_setopt(e, CURLOPT_URL, address_.c_str());
  // Addresses come from the server's information file: only web addresses are fetched, also after
  // a redirection.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, session_->agent.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBlockBytes);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &InternetResource::OnData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // A restart asks for the rest only; a server that ignores the range sends everything again.
  if (received_ > 0) curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(received_));
  if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
    error_ = result_ = CURLE_FAILED_INIT;
    done_ = true;
    return false;
  }
  return true;
}

bool InternetResource::CheckAnswer() {
  if (answerChecked_) return error_ == 0;
  answerChecked_ = true;
  long status = 0;
  curl_easy_getinfo(Easy(easy_), CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) {
    error_ = status;
    return false;
  }
  if (received_ == 0) {
    curl_off_t length = -1;
    curl_easy_getinfo(Easy(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) size_ = static_cast<uint64_t>(length);
  } else if (status != 206) {
    skip_ = received_;
  }
  return true;
}

size_t InternetResource::OnData(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<InternetResource*>(self);
  size_t bytes = size * count;
  if (!r->CheckAnswer()) return 0;  // an error page is no file: the transfer ends with an error
  if (!r->pending_.empty()) {
    r->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  const size_t dropped = static_cast<size_t>(std::min<uint64_t>(r->skip_, bytes));
  r->skip_ -= dropped;
  r->pending_.append(data + dropped, bytes - dropped);
  r->received_ += bytes - dropped;
  return bytes;
}

bool InternetResource::WaitForData(const InternetWait& wait) {
  while (pending_.empty() && !done_) {
    if (wait && !wait()) return false;
    if (paused_) {
      paused_ = false;
      curl_easy_pause(Easy(easy_), CURLPAUSE_CONT);
    }
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      done_ = true;
      result_ = message->data.result;
    }
    if (pending_.empty() && !done_ && !paused_) curl_multi_poll(Multi(multi_), nullptr, 0, kPollMs, nullptr);
  }
  return true;
}

InternetResource::ReadResult InternetResource::Read(char* buffer, size_t capacity, size_t& got,
                                                    const InternetWait& wait) {
  got = 0;
  if (pending_.empty()) {
    // A break is one failed read; the read after it starts the transfer again.
    if (done_ && result_ != CURLE_OK && failureSeen_ && !Start()) return ReadResult::Failed;
    if (!WaitForData(wait)) return ReadResult::Aborted;
    if (pending_.empty()) {
      if (result_ == CURLE_OK && CheckAnswer()) return ReadResult::End;
      if (error_ == 0) error_ = result_;
      if (result_ == CURLE_OK) result_ = CURLE_HTTP_RETURNED_ERROR;
      failureSeen_ = true;
      return ReadResult::Failed;
    }
  }
  got = std::min(capacity, pending_.size());
  std::memcpy(buffer, pending_.data(), got);
  pending_.erase(0, got);
  return ReadResult::Data;
}

}  // namespace tessaro
