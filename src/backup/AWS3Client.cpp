/*
 * Talks to an S3-compatible store over libcurl: it uploads, downloads into memory or a file,
 * deletes and lists objects. Every operation builds a Request and passes it to Perform. Perform
 * checks the settings and the URL, lets curl sign the request with SigV4, and moves bodies through
 * the OnRead, OnWrite and OnHeader callbacks. It then turns transport failures and S3 error
 * answers into text for the user and for the log. resp_ holds the status and message of the last
 * request and is shared by all operations. Downloads also set lastError_, and listings set
 * listOk_. The settings readers and helpers for keys and times are also defined here.
 */
#include "backup/AWS3Client.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <pugixml.hpp>
#include <system_error>

#include "store/OperatorSettings.h"
#include "store/FileIo.h"
#include "store/LogWriter.h"

namespace dersova {

namespace {

constexpr const char* kLogClass = "TAWS3Client";
// Bounds every listing: 100 pages of 1000 keys, far beyond what a school's folder or the
// update bucket holds.
constexpr int kMaxListPages = 100;
// An answer held in memory (a list page of 1000 keys of at most 1 KB, an error): a larger
// one is refused, not buffered.
constexpr std::uint64_t kMaxAnswerBytes = 8ull << 20;
// Used as the x-amz-content-sha256 value when a request has no body, so no hash is computed.
constexpr const char* kEmptyBodyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The two-argument log texts, formatted plainly.
std::string LogText(const char* head, const char* bucketLabel, const std::string& bucket, const char* keyLabel,
                    const std::string& key) {
  // For example, LogText("GetObject", "FsBucket", "b", "k", "x/y") gives "GetObject FsBucket:b;
  // k:x/y;".
  return std::string(head) + " " + bucketLabel + ":" + bucket + "; " + keyLabel + ":" + key + ";";
}

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Once, before any thread makes a request: neither call is thread-safe the first time.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    [[maybe_unused]] const int sodium = sodium_init();
  });
}

// Returns the digest as 64 lowercase hex characters. sodium_bin2hex returns the hex buffer, which
// is copied into the string.
std::string Sha256Hex(const std::string& data) {
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  char hex[sizeof h * 2 + 1];
  return sodium_bin2hex(hex, sizeof hex, h, sizeof h);
}

// This is the unreserved set of RFC 3986: these bytes stay literal, and every other byte is
// percent-encoded.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// Encoding works byte by byte, so UTF-8 characters become one %XX per byte. For example, with
// keepSlash, "a b/ç" gives "a%20b/%C3%A7". Without keepSlash, '/' becomes %2F.
std::string Encode(const std::string& s, bool keepSlash) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (Unreserved(c) || (keepSlash && c == '/')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Why no answer came, in the user's words.
std::string CurlFailureText(CURLcode rc, const char* detail) {
  switch (rc) {
    case CURLE_COULDNT_CONNECT: return "Sunucuya bağlanılamadı.";
    case CURLE_COULDNT_RESOLVE_HOST: return "Sunucu adı bulunamadı; internet bağlantınızı kontrol edin.";
    case CURLE_OPERATION_TIMEDOUT: return "Sunucu zamanında yanıt vermedi (zaman aşımı).";
    case CURLE_ABORTED_BY_CALLBACK: return "İşlem iptal edildi.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR: return "Sunucunun güvenlik sertifikası doğrulanamadı.";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return "Sunucu ile bağlantı koptu.";
    case CURLE_FILESIZE_EXCEEDED:
    // OnWrite returns 0 when an answer exceeds its limit, and curl then ends with
    // CURLE_WRITE_ERROR. A file-write failure is reported by Perform before this text is reached.
    case CURLE_WRITE_ERROR: return "Sunucudaki dosya beklenenden büyük.";
    default: break;
  }
  std::string s = "Bağlantı hatası: ";
  // For other codes, curl's error buffer is used when it holds text, else curl's generic text for
  // the code.
  s += (detail && *detail) ? detail : curl_easy_strerror(rc);
  return s;
}

}  // namespace

// The S3 error code is checked before the HTTP status. For example, code "NoSuchKey" and a bare
// status 404 get the same text. A 503 with no known code gets the internal-error text with the
// status number.
std::string S3FailureText(long status, const std::string& code, const S3Settings& s) {
  const std::string bucketSetting = s.BucketSetting.empty() ? std::string("kova") : s.BucketSetting;
  if (code == "SignatureDoesNotMatch")
    return "Gizli erişim anahtarı yanlış: DERSOVA_S3_SECRET_ACCESS_KEY ayarını denetleyin.";
  if (code == "InvalidAccessKeyId")
    return "Erişim anahtarı sunucuda tanınmıyor: DERSOVA_S3_ACCESS_KEY_ID ayarını denetleyin.";
  if (code == "NoSuchBucket")
    return "\"" + s.Bucket + "\" adlı kova sunucuda bulunamadı: " + bucketSetting + " ayarını denetleyin.";
  if (code == "NoSuchKey" || status == 404) return "İstenen dosya sunucuda bulunamadı.";
  if (code == "AccessDenied" || status == 403)
    return "Sunucu bu işleme izin vermedi: erişim anahtarının (DERSOVA_S3_ACCESS_KEY_ID) bu kovada kurumun "
           "klasörüne yetkisi olmalı.";
  if (code == "RequestTimeTooSkewed")
    return "Bilgisayarın saati sunucununkinden çok farklı: saati ve saat dilimini düzeltin.";
  if (status >= 500) return "Sunucu bir iç hata bildirdi (HTTP " + std::to_string(status) + "); biraz sonra yeniden deneyin.";
  return "Sunucu isteği kabul etmedi (HTTP " + std::to_string(status) + ").";
}

namespace {

constexpr const char* kPlainHttpText =
    "DERSOVA_S3_ENDPOINT şifresiz bir adres (http://): yedekler ve imzalı istekler ağda açık gider. "
    "https:// ile başlayan bir adres verin (http:// yalnızca bu bilgisayarın kendi sunucusu, 127.0.0.1 için "
    "kabul edilir).";

// The scheme and host of the URL a request goes to: https anywhere, http only here.
bool SchemeAndHostAllowed(const ParsedUrl& url, const std::string& shown, std::string& why) {
  if (url.Scheme() == "https") return true;
  if (url.Scheme() == "http") {
    if (url.Loopback()) return true;
    why = kPlainHttpText;
    return false;
  }
  why = "DERSOVA_S3_ENDPOINT https:// ile başlamalı: " + shown;
  return false;
}

}  // namespace

// An empty endpoint means the AWS host that Url builds from bucket and region, so it passes.
bool EndpointAllowed(const std::string& endpoint, std::string& why) {
  if (endpoint.empty()) return true;
  const ParsedUrl url(endpoint);
  if (!url.Ok()) {
    why = "DERSOVA_S3_ENDPOINT bir sunucu adresi değil (https:// ile başlamalı): " + endpoint;
    return false;
  }
  // The program adds the bucket, the key and the query itself: anything of that kind in the
  // setting would only hide where the request really goes.
  if (url.HasUser() || url.HasQuery() || url.HasFragment()) {
    why = "DERSOVA_S3_ENDPOINT yalnızca sunucunun adresini içermeli (kullanıcı adı, \"?\" ya da \"#\" "
          "olmadan): " + endpoint;
    return false;
  }
  return SchemeAndHostAllowed(url, endpoint, why);
}

// ---- settings ----------------------------------------------------------------

namespace {
// Reads the settings shared by both buckets. The bucket and its setting name are filled in by the
// two functions below.
S3Settings CommonS3Settings() {
  S3Settings s;
  s.Endpoint = OperatorSetting("DERSOVA_S3_ENDPOINT", "");
  s.Region = OperatorSetting("DERSOVA_S3_REGION", "eu-central-1");
  s.AccessKeyId = OperatorSetting("DERSOVA_S3_ACCESS_KEY_ID", "");
  s.SecretAccessKey = OperatorSetting("DERSOVA_S3_SECRET_ACCESS_KEY", "");
  return s;
}
}  // namespace

std::string NoCloudSettingsReason() {
  const std::string problem = OperatorSettingsProblem();
  return problem.empty() ? std::string(kNoCloudSettingsText) : problem;
}

S3Settings NetBackupS3Settings() {
  S3Settings s = CommonS3Settings();
  // BucketSetting names the setting that S3FailureText tells the user to check when the bucket is
  // missing.
  s.Bucket = OperatorSetting("DERSOVA_S3_BACKUP_BUCKET", kDefaultBackupBucket);
  s.BucketSetting = "DERSOVA_S3_BACKUP_BUCKET";
  return s;
}

S3Settings UpdateS3Settings() {
  S3Settings s = CommonS3Settings();
  s.Bucket = OperatorSetting("DERSOVA_S3_UPDATE_BUCKET", kDefaultUpdateBucket);
  s.BucketSetting = "DERSOVA_S3_UPDATE_BUCKET";
  return s;
}

// ---- helpers -----------------------------------------------------------------

std::string EncodeKey(const std::string& key) { return Encode(key, true); }

// Rejects an empty key, a leading '/', keys over 1024 bytes, control bytes, backslash, and any
// path part that is "." or "..". For example, "a/../b" splits into "a", "..", "b" and is refused.
// "a/" splits into "a" and "" and passes.
bool SafeObjectKey(const std::string& key) {
  if (key.empty() || key.front() == '/' || key.size() > 1024) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  // curl folds "." and ".." path parts, so such a key would name another object.
  size_t start = 0;
  // The loop runs once more with start == size so that the part after the last '/' is checked.
  // start = size + 1 then ends it.
  while (start <= key.size()) {
    const size_t end = std::min(key.find('/', start), key.size());
    const std::string part = key.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Expects the ISO form with optional fractional seconds (%lf). The one character after the seconds
// may only be 'Z' or nothing, so an offset such as "+02:00" is refused. Fewer than six fields also
// fails. Seconds up to 60.999 pass. The result is read as UTC.
bool ParseIsoTime(const std::string& text, SysTime& out) {
  int y, mo, d, h, mi;
  double s;
  char z = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf%c", &y, &mo, &d, &h, &mi, &s, &z) < 6) return false;
  if (z != 0 && z != 'Z') return false;
  using namespace std::chrono;
  const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s >= 61) return false;
  out = sys_days(ymd) + hours(h) + minutes(mi) +
        duration_cast<system_clock::duration>(duration<double>(s));
  return true;
}

// Formats in the machine's local time zone as "YYYY-MM-DD HH:MM:SS".
std::string FormatObjectTime(SysTime t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// This is the time returned when an object's date is unknown: local midnight on 1 January of year
// 1900 (tm_year 0).
SysTime NoFileDate() {
  std::tm tm{};
  tm.tm_year = 0;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// ---- requests ----------------------------------------------------------------

struct TAWS3Client::Request {
  std::string Method = "GET";
  std::string Key;  // empty: the bucket itself
  std::string Query;
  // The body is not owned. A non-null Body makes the request an upload, read through OnRead.
  const std::string* Body = nullptr;
  size_t BodyOffset = 0;
  std::string Response;
  // Limits a download, whether it is held in Response or streamed to Sink, and sets the expected
  // size for the pace watch.
  std::uint64_t MaxBytes = kMaxAnswerBytes;
  // A download goes here as it comes (only the body of a 200 answer); MaxBytes bounds it.
  const BlockSink* Sink = nullptr;
  std::uint64_t Written = 0;
  std::string SinkError;  // the file could not be written
  // The curl handle, so that OnWrite can ask for the status code of the answer being received.
  void* Handle = nullptr;
  std::string Reason;  // of the last status line
  // Lets ProgressBridge reach the client's abort flag and progress callback.
  TAWS3Client* Self = nullptr;
  // Points to a PaceWatch local to Perform, so it is valid only during curl_easy_perform.
  PaceWatch* Pace = nullptr;
  bool TooSlow = false;  // ended by the pace rule
};

namespace {

// With a Sink, only the body of a 200 answer is streamed, capped at MaxBytes. Any other answer,
// such as error XML, is kept in Response, capped at kMaxAnswerBytes. Without a Sink, Response is
// capped at MaxBytes. Returning less than len makes curl stop with a write error.
size_t OnWrite(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<TAWS3Client::Request*>(user);
  const size_t len = size * n;
  if (r->Sink) {
    long code = 0;
    // The status is known by the time body bytes arrive, so it is checked for each chunk.
    curl_easy_getinfo(static_cast<CURL*>(r->Handle), CURLINFO_RESPONSE_CODE, &code);
    if (code == 200) {
      if (r->Written + len > r->MaxBytes) return 0;  // refused: curl ends with a write error
      try {
        (*r->Sink)(data, len);
      } catch (const std::exception& e) {
        r->SinkError = e.what();
        return 0;
      }
      r->Written += len;
      return len;
    }
  }
  // Answers held in memory: a list page, an error.
  if (r->Response.size() + len > (r->Sink ? kMaxAnswerBytes : r->MaxBytes)) return 0;
  r->Response.append(data, len);
  return len;
}

// Returning 0 once the body is used up tells curl the upload is complete.
size_t OnRead(char* buffer, size_t size, size_t n, void* user) {
  auto* r = static_cast<TAWS3Client::Request*>(user);
  const size_t left = r->Body->size() - r->BodyOffset;
  const size_t len = std::min(left, size * n);
  std::copy_n(r->Body->data() + r->BodyOffset, len, buffer);
  r->BodyOffset += len;
  return len;
}

// Called once for each header line. Every status line overwrites Reason, so an interim answer is
// replaced by the final one. For example, "HTTP/1.1 404 Not Found\r\n" gives "Not Found", and a
// line with no second space gives an empty Reason.
size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* r = static_cast<TAWS3Client::Request*>(user);
  const std::string line(data, size * n);
  if (line.rfind("HTTP/", 0) == 0) {
    // "HTTP/1.1 404 Not Found": the reason after the code (HTTP/2 has none).
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    r->Reason = sp2 == std::string::npos ? std::string() : line.substr(sp2 + 1);
    while (!r->Reason.empty() && (r->Reason.back() == '\r' || r->Reason.back() == '\n')) r->Reason.pop_back();
  }
  return size * n;
}

}  // namespace

// Progress and the abort flag reach curl through this.
struct ProgressBridge {
  static int Call(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
};

// Global curl and libsodium setup is done before the first request a client can make.
TAWS3Client::TAWS3Client(S3Settings settings) : settings_(std::move(settings)) { EnsureCurl(); }

TAWS3Client::~TAWS3Client() = default;

// With an endpoint E, the URL is E without trailing slashes, then "/bucket", then "/" and the
// encoded key when a key is given, then "?query". For example, bucket b, key "x y" and query
// "list-type=2" give "E/b/x%20y?list-type=2". Without an endpoint the AWS host is used, with the
// key always after '/'.
std::string TAWS3Client::Url(const std::string& key, const std::string& query) const {
  std::string url;
  if (!settings_.Endpoint.empty()) {
    // Path style on an endpoint of the operator's own: "/bucket?..." for the bucket, no slash before "?".
    url = settings_.Endpoint;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/" + settings_.Bucket;
    if (!key.empty()) url += "/" + EncodeKey(key);
  } else {
    url = "https://" + settings_.Bucket + ".s3." + settings_.Region + ".amazonaws.com/" + EncodeKey(key);
  }
  if (!query.empty()) url += "?" + query;
  return url;
}

// A nonzero return makes curl stop the transfer. The abort flag is checked before the pace rule.
// Pace sees upload and download bytes added together, while progress reports upload counts for a
// request with a body and download counts otherwise.
int ProgressBridge::Call(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* r = static_cast<TAWS3Client::Request*>(user);
  TAWS3Client* c = r->Self;
  if (c->abort_ && c->abort_->load()) return 1;
  if (r->Pace && r->Pace->TooSlow(static_cast<std::uint64_t>(dlNow + ulNow), static_cast<std::uint64_t>(dlTotal + ulTotal))) {
    r->TooSlow = true;
    return 1;
  }
  if (c->progress_) {
    if (r->Body)
      c->progress_(static_cast<std::uint64_t>(ulNow), static_cast<std::uint64_t>(ulTotal));
    else
      c->progress_(static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal));
  }
  return 0;
}

// Returns true whenever an HTTP answer arrived, whatever its status, so callers must check
// resp_.StatusCode. It returns false when nothing was sent or the transfer failed, with the reason
// in resp_.StatusMessage. resp_ is cleared first so no earlier answer remains.
bool TAWS3Client::Perform(Request& r, const char* operation) {
  resp_ = {};
  r.Self = this;
  if (!settings_.HasCredentials()) {
    resp_.StatusMessage = "Bulut sunucusu ayarları yapılmamış.";
    WriteLog(kLogClass, operation, resp_.StatusMessage);
    return false;
  }
  if (std::string why; !EndpointAllowed(settings_.Endpoint, why)) {
    resp_.StatusMessage = why;
    WriteLog(kLogClass, operation, why);
    return false;
  }
  CURL* h = curl_easy_init();
  if (!h) {
    resp_.StatusMessage = "Bağlantı hatası: curl başlatılamadı.";
    WriteLog(kLogClass, operation, resp_.StatusMessage);
    return false;
  }
  char errbuf[CURL_ERROR_SIZE] = {};
  r.Handle = h;
  // The request goes where curl's parser reads this URL to go, and nowhere else.
  const ParsedUrl url(Url(r.Key, r.Query));
  // The endpoint was checked as given; this checks the whole URL after the bucket and key were
  // added.
  if (std::string why; !url.Ok() || !SchemeAndHostAllowed(url, settings_.Endpoint, why)) {
    curl_easy_cleanup(h);
    resp_.StatusMessage = why.empty() ? "Sunucu adresi okunamadı: DERSOVA_S3_ENDPOINT ayarını denetleyin." : why;
    WriteLog(kLogClass, operation, resp_.StatusMessage);
    return false;
  }
  // An upload may take its body plus room for an answer; a download takes its MaxBytes.
  PaceWatch pace(settings_.Pace, r.Body ? r.Body->size() + kMaxAnswerBytes : r.MaxBytes);
  r.Pace = &pace;
  const std::string sigv4 = "aws:amz:" + settings_.Region + ":s3";
  curl_slist* headers = nullptr;
  const std::string hash = r.Body ? Sha256Hex(*r.Body) : kEmptyBodyHash;
  headers = curl_slist_append(headers, ("x-amz-content-sha256: " + hash).c_str());
  if (r.Body) headers = curl_slist_append(headers, "Content-Type: application/octet-stream");

  // curl is handed the same parsed URL that was checked, so it cannot read the address
  // differently.
  curl_easy_setopt(h, CURLOPT_CURLU, url.Handle());
  // This machine's own server is reached directly, never through a proxy of the environment.
  if (url.Loopback()) curl_easy_setopt(h, CURLOPT_PROXY, "");
  // Only http and https are allowed, and redirects are not followed, so a redirect comes back as
  // its own status instead of leading to another host.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, settings_.ConnectTimeoutSec);
  // The pace is watched in the progress callback; this bounds the request should that not run.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, pace.TotalLimitSec());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  // curl signs the request with SigV4 from this provider string, using the key id and secret as
  // user name and password.
  curl_easy_setopt(h, CURLOPT_AWS_SIGV4, sigv4.c_str());
  curl_easy_setopt(h, CURLOPT_USERNAME, settings_.AccessKeyId.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, settings_.SecretAccessKey.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &r);
  // Progress must be enabled, or ProgressBridge::Call, and with it abort and the pace rule, would
  // never run.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ProgressBridge::Call);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &r);
  // A request with a body is sent as PUT through CURLOPT_UPLOAD. Any other method besides the
  // default GET, such as DELETE, is set as a custom request.
  if (r.Body) {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, OnRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &r);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.Body->size()));
  } else if (r.Method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.Method.c_str());
  }

  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  if (rc == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The header list and the handle are freed before any of the returns below.
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);

  if (rc != CURLE_OK) {
    // A sink failure also ends curl with a write error, so it is checked first; otherwise it would
    // read as an oversized file. The pace rule is checked next, before curl's own code.
    resp_.StatusMessage = !r.SinkError.empty() ? r.SinkError
                          : r.TooSlow          ? TooSlowText(settings_.Pace)
                                               : CurlFailureText(rc, errbuf);
    WriteLog(kLogClass, operation, resp_.StatusMessage);
    return false;
  }
  resp_.StatusCode = status;
  resp_.StatusMessage = r.Reason;
  if (status != 200) {
    // S3 names the fault in its XML answer ("NoSuchKey", "SignatureDoesNotMatch"): that
    // goes to the log, the user reads what to fix.
    std::string code, message;
    pugi::xml_document doc;
    // An answer that is not XML leaves code empty, and S3FailureText then goes by the status
    // alone.
    if (doc.load_buffer(r.Response.data(), r.Response.size())) {
      code = doc.child("Error").child_value("Code");
      message = doc.child("Error").child_value("Message");
    }
    char line[64];
    std::snprintf(line, sizeof line, "StatusCode:%ld; ", status);
    WriteLog(kLogClass, operation,
             line + std::string("StatusMessage:") + r.Reason + (code.empty() ? "" : " (" + code + ")") +
                 (message.empty() ? "" : " " + message) + ";");
    resp_.StatusMessage = S3FailureText(status, code, settings_);
  }
  return true;
}

// ---- operations --------------------------------------------------------------

bool TAWS3Client::UploadFile(const fs::path& localFile, const std::string& key) {
  // A path that is not a regular file returns false without a log line. The whole file is read
  // into memory and sent in one PUT, and only a 200 counts as success.
  std::error_code ec;
  if (!fs::is_regular_file(localFile, ec)) return false;
  std::string body;
  try {
    body = ReadWholeFile(localFile);
  } catch (const std::exception& e) {
    WriteLog(kLogClass, "UploadFile", e.what());
    return false;
  }
  WriteLog(kLogClass, "UploadFile",
           LogText("UploadObject", "FsBucket", settings_.Bucket, "sDestinationFilePathAndName", key));
  Request r;
  r.Method = "PUT";
  r.Key = key;
  r.Body = &body;
  return Perform(r, "UploadFile") && resp_.StatusCode == 200;
}

// The object is kept in memory only if it fits in maxBytes. Any failure leaves out untouched and
// sets lastError_.
bool TAWS3Client::DownloadToMemory(const std::string& key, std::string& out, std::uint64_t maxBytes) {
  lastError_.clear();
  WriteLog(kLogClass, "DownloadFile", LogText("GetObject", "FsBucket", settings_.Bucket, "sSourceFilePathAndName", key));
  Request r;
  r.Key = key;
  r.MaxBytes = maxBytes;
  if (Perform(r, "DownloadFile") && resp_.StatusCode == 200) {
    out = std::move(r.Response);
    return true;
  }
  lastError_ = kErrorPrefix + resp_.StatusMessage;
  return false;
}

bool TAWS3Client::DownloadFile(const std::string& key, const fs::path& localFile, std::uint64_t maxBytes) {
  lastError_.clear();
  WriteLog(kLogClass, "DownloadFile", LogText("GetObject", "FsBucket", settings_.Bucket, "sSourceFilePathAndName", key));
  // Streamed into a file beside the target, put in place only when the whole object came.
  struct NotReceived {};
  try {
    // Throwing from the writer is how a failed or non-200 request stops WriteFileAtomic. resp_
    // still holds the reason when it is caught below.
    WriteFileAtomic(localFile, [&](const BlockSink& sink) {
      Request r;
      r.Key = key;
      r.MaxBytes = maxBytes;
      r.Sink = &sink;
      if (!Perform(r, "DownloadFile") || resp_.StatusCode != 200) throw NotReceived{};
    });
  } catch (const NotReceived&) {
    lastError_ = kErrorPrefix + resp_.StatusMessage;
    return false;
  } catch (const std::exception& e) {
    WriteLog(kLogClass, "DownloadFile", e.what());
    lastError_ = std::string(kErrorPrefix) + e.what();
    return false;
  }
  return true;
}

bool TAWS3Client::RemoteDeleteFile(const std::string& key) {
  WriteLog(kLogClass, "RemoteDeleteFile", LogText("DeleteObject", "FsBucket", settings_.Bucket, "sFileName", key));
  Request r;
  r.Method = "DELETE";
  r.Key = key;
  // Any 2xx status counts, since a delete may answer without a body.
  return Perform(r, "RemoteDeleteFile") && resp_.StatusCode >= 200 && resp_.StatusCode < 300;
}

// Collects every page of a ListObjectsV2 listing. It returns false on any failure and also when
// nothing matched, and listOk_ tells the two apart: it becomes true only when the whole listing
// was read. On failure out is cleared; otherwise objects are appended.
bool TAWS3Client::ListObjects(const std::string& prefix, std::vector<S3Object>& out, const char* operation) {
  WriteLog(kLogClass, operation, "GetBucket:" + settings_.Bucket + "; prefix:" + prefix + ";");
  listOk_ = false;
  const auto refuse = [&](const char* why) {
    resp_.StatusMessage = why;
    WriteLog(kLogClass, operation, why);
    out.clear();
    return false;
  };
  std::string token;
  std::set<std::string> seenTokens;
  for (int page = 0;; ++page) {
    // The page limit and the check for repeated tokens below both stop a listing that never ends.
    if (page == kMaxListPages) return refuse("Sunucunun listesi bitmiyor: listeleme durduruldu.");
    // Parameters sorted and encoded: curl signs the query exactly as given.
    Request r;
    // The parameters are in alphabetical order: continuation-token, list-type, prefix. For
    // example, prefix "a b/" gives "list-type=2&prefix=a%20b%2F".
    r.Query = (token.empty() ? "" : "continuation-token=" + Encode(token, false) + "&") + "list-type=2&prefix=" +
              Encode(prefix, false);
    if (!Perform(r, operation) || resp_.StatusCode != 200) {
      out.clear();
      return false;
    }
    // Only a whole, well-formed answer counts: anything else is a failure, never "no backups".
    pugi::xml_document doc;
    const pugi::xml_node root = doc.load_buffer(r.Response.data(), r.Response.size())
                                    ? doc.child("ListBucketResult")
                                    : pugi::xml_node();
    if (!root) return refuse("Sunucunun yanıtı okunamadı.");
    for (pugi::xml_node c = root.child("Contents"); c; c = c.next_sibling("Contents")) {
      S3Object o;
      o.Key = c.child_value("Key");
      // A key outside the requested prefix makes the whole answer count as unreadable.
      if (o.Key.empty() || o.Key.compare(0, prefix.size(), prefix) != 0)
        return refuse("Sunucunun yanıtı okunamadı: istenmeyen bir dosya listelendi.");
      // An object whose date cannot be read is still listed, with NoFileDate.
      if (!ParseIsoTime(c.child_value("LastModified"), o.LastModified)) o.LastModified = NoFileDate();
      out.push_back(std::move(o));
    }
    const std::string truncated = root.child_value("IsTruncated");
    if (truncated != "true") break;
    token = root.child_value("NextContinuationToken");
    if (token.empty()) return refuse("Sunucunun yanıtı okunamadı: listenin devamı belirtilmemiş.");
    if (!seenTokens.insert(token).second) return refuse("Sunucunun listesi kendini tekrarlıyor: listeleme durduruldu.");
  }
  listOk_ = true;
  // A complete but empty listing is logged and returns false, with listOk_ left true.
  if (out.empty()) {
    WriteLog(kLogClass, operation, "Dosya sunucuda bulunamadı.");
    return false;
  }
  return true;
}

bool TAWS3Client::ListFiles(std::string folder, std::vector<std::string>& list, bool withDates) {
  // An empty folder stays empty and lists the whole bucket. Names are appended to list, which is
  // not cleared first.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::vector<S3Object> objects;
  if (!ListObjects(folder, objects, "ListFiles")) return false;
  for (const S3Object& o : objects)
    list.push_back(withDates ? o.Key + "/" + "Parsed date/time: " + FormatObjectTime(o.LastModified) : o.Key);
  return true;
}

bool TAWS3Client::RemoteFileExists(std::string folder, const std::string& name) {
  // Unlike ListFiles, an empty folder becomes "/". The result is true when any key starts with
  // folder + name.
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::vector<S3Object> objects;
  return ListObjects(folder + name, objects, "RemoteFileExists");
}

SysTime TAWS3Client::GetFileDate(const std::string& name) {
  // The object of exactly that key: "dersova" must not take the date of "dersova-cli".
  std::vector<S3Object> objects;
  // The name is used as a prefix, and only an exact key match below gives a date.
  if (!ListObjects(name, objects, "GetFileDate")) return NoFileDate();
  for (const S3Object& o : objects)
    if (o.Key == name) return o.LastModified;
  WriteLog(kLogClass, "GetFileDate", "Dosya sunucuda bulunamadı: " + name);
  return NoFileDate();
}

// Returns true only when the remote object is more than 180 seconds newer than the local file. For
// example, 10:02:59 against a local 10:00:00 gives false, and 10:03:01 gives true. A local file
// that cannot be read, or a remote date that cannot be found, also ends in false or NoFileDate.
bool TAWS3Client::RemoteCheckFileDate(const std::string& name, const fs::path& localFile) {
  std::error_code ec;
  const auto local = fs::last_write_time(localFile, ec);
  if (ec) {
    WriteLog(kLogClass, "RemoteCheckFileDate", localFile.string() + ": " + ec.message());
    return false;
  }
  // The file clock is converted to system time so it can be compared with the object's time.
  const SysTime localTime = std::chrono::time_point_cast<SysTime::duration>(std::chrono::file_clock::to_sys(local));
  const SysTime remote = GetFileDate(name);
  return remote > localTime + std::chrono::seconds(180);
}

}  // namespace dersova
