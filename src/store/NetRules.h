#pragma once
// Rules every network request of the program follows (S3 and FTP alike): the host is
// the one curl's own URL parser reads from the URL curl is given, and a transfer that
// crawls is ended rather than left to hold the program for hours.
#include <chrono>
#include <cstdint>
#include <string>

namespace dersova {

// A URL as curl reads it. The parsed handle is what the request is made with
// (CURLOPT_CURLU), so the host checked here is the host curl connects to: a "#@127.0.0.1"
// or "?@127.0.0.1" after the real host cannot pass for this machine.
class ParsedUrl {
 public:
  explicit ParsedUrl(const std::string& url);
  ~ParsedUrl();
  ParsedUrl(const ParsedUrl&) = delete;
  ParsedUrl& operator=(const ParsedUrl&) = delete;

  bool Ok() const { return handle_ != nullptr; }
  const std::string& Scheme() const { return scheme_; }  // lower case
  const std::string& Host() const { return host_; }      // "[::1]" for IPv6
  bool HasUser() const { return hasUser_; }
  bool HasQuery() const { return hasQuery_; }
  bool HasFragment() const { return hasFragment_; }
  // 127.0.0.0/8, ::1 or "localhost": this machine.
  bool Loopback() const;
  // The CURLU* for CURLOPT_CURLU; owned by this object.
  void* Handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  std::string scheme_, host_;
  bool hasUser_ = false, hasQuery_ = false, hasFragment_ = false;
};

// How slow a transfer may be. Settings, so that a test can shrink them.
struct TransferPace {
  std::uint64_t MinBytesPerSec = 1024;  // slower than this over StallSec ends the transfer
  long StallSec = 60;
  long GraceSec = 60;  // besides size / MinBytesPerSec, the time a request may take in all
};

// Watches one transfer: ends it when fewer than MinBytesPerSec * StallSec bytes moved in
// the last StallSec seconds (also before the first byte), or when it has taken longer than
// GraceSec + its size / MinBytesPerSec. The size is the one announced when known, else the
// most the caller accepts. A server dripping a few bytes a second, or bursts between
// pauses, cannot hold a request for longer than its size warrants.
class PaceWatch {
 public:
  PaceWatch(const TransferPace& pace, std::uint64_t maxBytes);
  // moved: bytes sent and received so far; announced: the size of the transfer when
  // known (0 when not). True when the transfer must end.
  bool TooSlow(std::uint64_t moved, std::uint64_t announced);
  // The bound of the whole request (curl's CURLOPT_TIMEOUT), from the most it may move.
  long TotalLimitSec() const;

 private:
  using Clock = std::chrono::steady_clock;
  TransferPace pace_;
  std::uint64_t maxBytes_;
  Clock::time_point start_, windowStart_;
  std::uint64_t windowBytes_ = 0;
};

// What the user is told of a transfer ended by PaceWatch.
std::string TooSlowText(const TransferPace& pace);

}  // namespace dersova
