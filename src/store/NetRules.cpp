/*
 * Wraps curl's URL parser so that a URL's scheme, host and the presence of credentials, query or
 * fragment are read once, at construction, from the same handle the request later uses. It also
 * enforces speed limits: a PaceWatch is made per transfer, TooSlow is polled with running byte
 * counts, and TotalLimitSec gives the whole-request timeout.
 */
#include "store/NetRules.h"
#include "store/Text.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <climits>

namespace dersova {

namespace {

// One part of a parsed URL; empty when it has none.
std::string Part(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string s = text;
  curl_free(text);
  return s;
}

bool HasPart(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  const bool has = curl_url_get(u, part, &text, 0) == CURLUE_OK && text;
  curl_free(text);
  return has;
}

}  // namespace

ParsedUrl::ParsedUrl(const std::string& url) {
  CURLU* u = curl_url();
  // On allocation or parse failure handle_ stays null, so Ok() is false and the other getters keep
  // their empty defaults.
  if (!u) return;
  // No scheme guessing: an address without "https://" is not read as one.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    curl_url_cleanup(u);
    return;
  }
  handle_ = u;
  scheme_ = LowerAscii(Part(u, CURLUPART_SCHEME));
  host_ = Part(u, CURLUPART_HOST);
  hasUser_ = HasPart(u, CURLUPART_USER) || HasPart(u, CURLUPART_PASSWORD);
  hasQuery_ = HasPart(u, CURLUPART_QUERY);
  hasFragment_ = HasPart(u, CURLUPART_FRAGMENT);
}

ParsedUrl::~ParsedUrl() { curl_url_cleanup(static_cast<CURLU*>(handle_)); }

bool ParsedUrl::Loopback() const {
  if (!Ok()) return false;
  const std::string host = LowerAscii(host_);
  if (host == "localhost" || host == "[::1]") return true;
  // curl has already written every IPv4 form ("127.1", "0x7f000001") as dotted quads.
  in_addr v4{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

PaceWatch::PaceWatch(const TransferPace& pace, std::uint64_t maxBytes)
    : pace_(pace), maxBytes_(maxBytes), start_(Clock::now()), windowStart_(start_) {}

bool PaceWatch::TooSlow(std::uint64_t moved, std::uint64_t announced) {
  if (pace_.MinBytesPerSec == 0) return false;
  const Clock::time_point now = Clock::now();
  // Without an announced size the caller's maximum is used; e.g. MinBytesPerSec 1024, GraceSec 60
  // and an announced 10 MiB allow 60 + 10240 = 10300 seconds in all.
  const double size = static_cast<double>(announced > 0 ? announced : maxBytes_);
  const std::chrono::duration<double> allowed(static_cast<double>(pace_.GraceSec) +
                                              size / static_cast<double>(pace_.MinBytesPerSec));
  if (now - start_ > allowed) return true;
  // The window is judged only after StallSec has passed, so the first window also ends a transfer
  // that has moved nothing; std::min keeps the subtraction from wrapping.
  if (now - windowStart_ >= std::chrono::seconds(pace_.StallSec)) {
    if (moved - std::min(moved, windowBytes_) < pace_.MinBytesPerSec * static_cast<std::uint64_t>(pace_.StallSec))
      return true;
    windowStart_ = now;
    windowBytes_ = moved;
  }
  return false;
}

long PaceWatch::TotalLimitSec() const {
  if (pace_.MinBytesPerSec == 0) return 0;  // no bound
  // The + 1 covers the fraction integer division drops; e.g. 200 MiB at 1024 bytes a second with
  // 60 grace seconds gives 60 + 204800 + 1 = 204861.
  const std::uint64_t secs = static_cast<std::uint64_t>(pace_.GraceSec) + maxBytes_ / pace_.MinBytesPerSec + 1;
  return static_cast<long>(std::min<std::uint64_t>(secs, LONG_MAX));
}

std::string TooSlowText(const TransferPace& pace) {
  return "Aktarım çok yavaş ilerledi (saniyede " + std::to_string(pace.MinBytesPerSec) +
         " bayttan az): işlem durduruldu. İnternet bağlantınızı denetleyip yeniden deneyin.";
}

}  // namespace dersova
