#pragma once
// TAWS3Client: the program's thin S3 client. libcurl signs every request (AWS
// signature version 4), pugixml reads the list answers. Every request and every
// answer that is not 200 is logged under "TAWS3Client"; no operation throws to its
// caller: failures become false (or the 1900 date) and a log line.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/NetRules.h"

namespace dersova {

namespace fs = std::filesystem;

using SysTime = std::chrono::system_clock::time_point;

// Where and as whom the client talks. Filled from the operator's settings, never
// from the source. An empty endpoint means the AWS endpoint of the region.
struct S3Settings {
  std::string Endpoint;
  std::string Region = "eu-central-1";
  std::string AccessKeyId;
  std::string SecretAccessKey;
  std::string Bucket;
  std::string BucketSetting;     // the setting that names the bucket, for messages
  long ConnectTimeoutSec = 15;   // a dead network ends a request after this
  TransferPace Pace;             // a transfer slower than this ends (tests shrink it)
  bool HasCredentials() const { return !AccessKeyId.empty() && !SecretAccessKey.empty(); }
};

inline constexpr const char* kDefaultBackupBucket = "ordema-dersova-backup-datas";
inline constexpr const char* kDefaultUpdateBucket = "ordema-update";
// DERSOVA_S3_* of the operator settings, with the bucket of backups or of updates.
S3Settings NetBackupS3Settings();
S3Settings UpdateS3Settings();
// The message shown where the cloud is needed but no keys are configured.
inline constexpr const char* kNoCloudSettingsText =
    "Bulut sunucusu ayarları yapılmamış: erişim anahtarı (DERSOVA_S3_ACCESS_KEY_ID) ve gizli anahtar "
    "(DERSOVA_S3_SECRET_ACCESS_KEY) ortam değişkenlerinde ya da ~/.config/dersova/dersova.conf dosyasında "
    "tanımlanmalıdır.";

// Plain http:// only to this machine (a test server): keys and backups never cross a
// network in the clear. The host is the one curl reads from the address; an address
// with a user, a "?" or a "#" is refused. False with the reason when it is refused.
bool EndpointAllowed(const std::string& endpoint, std::string& why);
// What the user is told of a refused request: what to fix, in Turkish (S3's own text
// goes to the log).
std::string S3FailureText(long status, const std::string& code, const S3Settings& settings);

// Why the keys are missing: the settings file refused (readable by others), else kNoCloudSettingsText.
std::string NoCloudSettingsReason();

struct S3Object {
  std::string Key;
  SysTime LastModified{};
};

struct CloudRespInfo {
  long StatusCode = 0;        // 0: no answer came (network, timeout, cancel)
  std::string StatusMessage;  // the answer's reason, or why there was none
};

// "yyyy-mm-dd hh:nn:ss" in local time.
std::string FormatObjectTime(SysTime t);
// An ISO 8601 time of an S3 answer ("2024-03-07T12:34:56.000Z"); false when it is not one.
bool ParseIsoTime(const std::string& text, SysTime& out);
// 1 January 1900 00:00 (local), the date of "no object".
SysTime NoFileDate();
// The key as it goes into a URL path: every byte but A-Z a-z 0-9 - _ . ~ and "/" percent-encoded.
std::string EncodeKey(const std::string& key);
// A key that a URL would carry somewhere else: empty, leading "/", a "." or ".." part, a backslash,
// a control character.
bool SafeObjectKey(const std::string& key);

// Called during a transfer with the bytes moved so far and the total (0 when unknown).
using TransferProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

class TAWS3Client {
 public:
  explicit TAWS3Client(S3Settings settings);  // Create
  virtual ~TAWS3Client();
  TAWS3Client(const TAWS3Client&) = delete;
  TAWS3Client& operator=(const TAWS3Client&) = delete;

  bool UploadFile(const fs::path& localFile, const std::string& key);
  // The object streamed into the local file (replaced whole, or left untouched on
  // failure); an object larger than maxBytes is a failure.
  bool DownloadFile(const std::string& key, const fs::path& localFile, std::uint64_t maxBytes);
  // The object into memory; with a size limit, a larger object is a failure.
  bool DownloadToMemory(const std::string& key, std::string& out, std::uint64_t maxBytes);
  bool RemoteDeleteFile(const std::string& key);
  // Keys (or "key/Parsed date/time: yyyy-mm-dd hh:nn:ss" lines) under the folder.
  bool ListFiles(std::string folder, std::vector<std::string>& list, bool withDates);
  // Every object whose key begins with the prefix; false when the request failed or found none
  // (ListRequestOk tells which). A malformed answer, a page of keys outside the prefix or a
  // continuation that repeats or never ends is a failure.
  bool ListObjects(const std::string& prefix, std::vector<S3Object>& out, const char* operation = "ListFiles");
  // Whether the last listing got whole, well-formed answers (with or without objects).
  bool ListRequestOk() const { return listOk_; }
  bool RemoteFileExists(std::string folder, const std::string& name);
  // The date of the object of exactly that key.
  SysTime GetFileDate(const std::string& name);
  // True when the object is more than 180 seconds newer than the local file.
  bool RemoteCheckFileDate(const std::string& name, const fs::path& localFile);

  const std::string& FsBucket() const { return settings_.Bucket; }
  const S3Settings& Settings() const { return settings_; }
  const CloudRespInfo& FaCloudRespInfo() const { return resp_; }
  // "Hata:" and the reason of the last failed download, as the user is shown it.
  const std::string& LastErrorText() const { return lastError_; }
  static constexpr const char* kErrorPrefix = "Hata: ";
  // Whether the last failure was an answer of the server (as opposed to no answer).
  bool LastFailureWasAnswer() const { return resp_.StatusCode != 0; }

  // Progress of the transfers that follow; an empty function stops reporting.
  void SetProgress(TransferProgress p) { progress_ = std::move(p); }
  // A flag that, once set, ends the running transfer (the window's "İptal", closing).
  void SetAbortFlag(const std::atomic<bool>* flag) { abort_ = flag; }

 struct Request;  // one request and its answer (inside the .cpp)

 protected:
  bool Perform(Request& r, const char* operation);
  std::string Url(const std::string& key, const std::string& query) const;

 private:
  friend struct ProgressBridge;
  S3Settings settings_;
  CloudRespInfo resp_;
  std::string lastError_;
  bool listOk_ = false;
  TransferProgress progress_;
  const std::atomic<bool>* abort_ = nullptr;
};

}  // namespace dersova
