/*
 * Downloads "pr<name>.zip" from the configured FTP or FTPS server into a private part file in the
 * scratch folder, then keeps it only if it passes every check. The write callback caps the bytes
 * written, and the progress callback reports progress and ends the transfer on cancel or when the
 * pace is too slow; each records why it stopped in its own struct. After the transfer, curl's
 * result and those flags are turned into an outcome in a fixed order. The archive's size table is
 * then checked and a trial unpack is run in scratch, and only then is the part file renamed to
 * folder/"<name>.zip". Every failure after the part file is opened removes it.
 */
#include "schedule/ReceiveProgram.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <memory>

#include "archive/BackObj.h"
#include "schedule/PrgRecords.h"
#include "schedule/ProgramArchive.h"
#include "store/FileIo.h"
#include "store/OperatorSettings.h"
#include "store/LogWriter.h"

namespace dersova {

namespace {

// Shared with WriteToFile: written counts the bytes handed to fwrite, and max comes from
// control.MaxBytes.
struct Sink {
  std::FILE* file;
  std::uint64_t written = 0;
  std::uint64_t max;
  bool tooLarge = false;
};

size_t WriteToFile(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  const size_t len = size * n;
  // A chunk that would pass the limit is refused whole: with 10 bytes left and a 16 KB chunk,
  // nothing of it is written. Returning 0 ends curl with a write error, and tooLarge lets the
  // caller tell this from a disk failure.
  if (s->written + len > s->max) {
    s->tooLarge = true;
    return 0;  // curl ends with a write error
  }
  s->written += len;
  return std::fwrite(data, 1, len, s->file);
}

struct Watch {
  const ReceiveControl& control;
  PaceWatch pace;
  bool tooSlow = false;
};

// Any nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. Cancel is checked before
// pace, and tooSlow is the only way the caller can tell the two apart.
int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
  auto* w = static_cast<Watch*>(user);
  const ReceiveControl& c = w->control;
  if (c.Abort && c.Abort->load()) return 1;
  if (w->pace.TooSlow(static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal))) {
    w->tooSlow = true;
    return 1;
  }
  if (c.Progress) c.Progress(static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal));
  return 0;
}

// Failures before a usable session (address, connection, login, TLS handshake) count as
// ConnectFailed; all other failures count as TransferFailed.
bool ConnectionError(CURLcode rc) {
  return rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY ||
         rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_LOGIN_DENIED || rc == CURLE_FTP_WEIRD_SERVER_REPLY ||
         rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_URL_MALFORMAT ||
         rc == CURLE_UNSUPPORTED_PROTOCOL;
}

// Read from the archive's size table before anything is unpacked: a set that would
// unpack to more than eight companion files of the longest lists can hold is refused, so
// a small download never fills the disk.
constexpr long long kMaxCompanionSetBytes = 8LL * kMaxRecords * static_cast<long long>(sizeof(PrgTeacher));

// Sums the table from entry 1 on, skipping sizes of zero or less. A table that cannot be read
// counts as too large.
bool FitsCompanionSet(const fs::path& archive) {
  SizeTable t{};
  if (!ReadArchiveSizeTable(archive, t)) return false;
  long long total = 0;
  for (size_t k = 1; k < std::size(t.sizes); ++k)
    if (t.sizes[k] > 0) total += t.sizes[k];
  return total <= kMaxCompanionSetBytes;
}

}  // namespace

ReceiveOutcome ReceiveProgram(const std::string& name, const fs::path& folder, const fs::path& scratch,
                              const ReceiveControl& control) {
  // A bad name returns before any folder or file is touched.
  if (const std::string err = ProgramNameError(name); !err.empty()) return {ReceiveResult::BadName, err};
  const auto url = OperatorSetting("DERSOVA_FTP_URL");
  if (!url)
    return {ReceiveResult::NotConfigured,
            OperatorSettingsProblem().empty()
                ? "Program sunucusu ayarlanmamış: DERSOVA_FTP_URL (ve gerekiyorsa DERSOVA_FTP_USER, "
                  "DERSOVA_FTP_PASSWORD) ayarlarını yapın."
                : OperatorSettingsProblem()};
  std::error_code ec;
  // Errors are ignored here; a missing folder shows up as the part file failing to open.
  CreateFolders(scratch, ec);
  const fs::path part = scratch / "received.part";
  // Removes a part file left by an earlier run, so old bytes are never checked.
  fs::remove(part, ec);

  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {ReceiveResult::ConnectFailed, " Dosya Alınamadı"};
  // Escaping keeps the whole file name in one path segment, even if it contains '/' or spaces.
  char* escaped = curl_easy_escape(curl.get(), ("pr" + name + ".zip").c_str(), 0);
  std::string base = *url;
  if (base.empty() || base.back() != '/') base += '/';
  const std::string full = base + (escaped ? escaped : "");
  curl_free(escaped);
  // The server is the one curl's own parser reads from the address it is given.
  const ParsedUrl target(full);
  if (!target.Ok() || (target.Scheme() != "ftp" && target.Scheme() != "ftps"))
    return {ReceiveResult::NotConfigured, "Program sunucusunun adresi (DERSOVA_FTP_URL) ftp:// ya da ftps:// ile "
                                          "başlamalı."};
  // ftps:// is TLS from the start; ftp:// must turn to TLS (AUTH TLS) before the account is
  // sent, unless the server is this machine or the operator allowed plain FTP knowingly.
  long useTls = CURLUSESSL_NONE;
  if (target.Scheme() == "ftp" && !target.Loopback()) {
    if (OperatorSetting("DERSOVA_FTP_ALLOW_PLAIN").value_or("") == "1") {
      // TRY uses TLS when the server offers it and plain FTP otherwise; ALL fails with
      // CURLE_USE_SSL_FAILED instead.
      useTls = CURLUSESSL_TRY;
      WriteLog("TPrgForm", "ReceiveProgram",
               "DERSOVA_FTP_ALLOW_PLAIN=1: " + target.Host() +
                   " sunucusu şifreli bağlantı sunmazsa parola ve dosya şifresiz FTP ile aktarılır.");
    } else {
      useTls = CURLUSESSL_ALL;
    }
  }

  const int partFd = OpenPrivateFile(part, O_WRONLY | O_TRUNC);
  std::FILE* out = partFd < 0 ? nullptr : ::fdopen(partFd, "wb");
  if (!out) {
    // fdopen failed, so the descriptor is still open here and must be closed. Once fdopen
    // succeeds, the fclose below closes it.
    if (partFd >= 0) ::close(partFd);
    return {ReceiveResult::TransferFailed, "Dosya Alınamadı"};
  }
  // Passing the parsed handle makes curl connect to the same host whose scheme and loopback state
  // were checked.
  curl_easy_setopt(curl.get(), CURLOPT_CURLU, target.Handle());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, useTls);
  // An empty proxy turns off any proxy taken from the environment, so a loopback server is reached
  // directly.
  if (target.Loopback()) curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
  if (const auto user = OperatorSetting("DERSOVA_FTP_USER")) curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user->c_str());
  if (const auto pass = OperatorSetting("DERSOVA_FTP_PASSWORD"))
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, pass->c_str());
  curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, 0L);  // image type
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, control.ConnectTimeoutSec);
  Watch watch{control, PaceWatch(control.Pace, control.MaxBytes)};
  // The total time limit comes from the pace watch built just above, so Watch must exist before
  // this option is set.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, watch.pace.TotalLimitSec());
  // A size the server announces above the limit ends the transfer before it starts.
  curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(control.MaxBytes));
  Sink sink{out, 0, control.MaxBytes};
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  const CURLcode rc = curl_easy_perform(curl.get());
  // A failed close can mean buffered bytes never reached the file, so its result is checked with
  // curl's result below.
  const bool closed = std::fclose(out) == 0;
  // The address is logged without account or password.
  WriteLog("TPrgForm", "ReceiveProgram", "pr" + name + ".zip: " + curl_easy_strerror(rc));
  // Slowness is tested before plain cancellation because both end with the same curl code.
  if (rc == CURLE_ABORTED_BY_CALLBACK && watch.tooSlow) {
    fs::remove(part, ec);
    return {ReceiveResult::TransferFailed, "Dosya Alınamadı\n" + TooSlowText(control.Pace)};
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK) {
    fs::remove(part, ec);
    return {ReceiveResult::Cancelled, kReceiveCancelledText};
  }
  if (rc == CURLE_USE_SSL_FAILED) {
    fs::remove(part, ec);
    return {ReceiveResult::ConnectFailed, std::string(" Dosya Alınamadı\n") + kFtpNeedsTlsText};
  }
  // Tested before the generic failure branch; otherwise the write error from the size cap would be
  // reported as a bare transfer failure.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    fs::remove(part, ec);
    return {ReceiveResult::TransferFailed,
            "Dosya Alınamadı\nSunucudaki dosya bir ders programı arşivi için fazla büyük."};
  }
  if (rc != CURLE_OK || !closed) {
    fs::remove(part, ec);
    return ConnectionError(rc) ? ReceiveOutcome{ReceiveResult::ConnectFailed, " Dosya Alınamadı"}
                               : ReceiveOutcome{ReceiveResult::TransferFailed, "Dosya Alınamadı"};
  }
  // The size table is read before anything is unpacked, so an archive that claims huge contents is
  // refused first.
  if (!FitsCompanionSet(part)) {
    WriteLog("TPrgForm", "ReceiveProgram", "pr" + name + ".zip: boyut tablosu bir ders programı için fazla büyük");
    fs::remove(part, ec);
    return {ReceiveResult::TransferFailed, "Dosya Alınamadı"};
  }
  // A sound archive only: unpacked whole into the scratch folder first.
  try {
    // The trial unpack writes into scratch only, so an existing folder/"<name>.zip" stays
    // untouched until the rename below.
    TBackObj check;
    check.SetCompanionFiles(scratch);
    check.Unpack(part);
  } catch (const IoError&) {
    fs::remove(part, ec);
    return {ReceiveResult::TransferFailed, "Dosya Alınamadı"};
  }
  CreateFolders(folder, ec);
  // The rename puts the checked archive in place of any older file of that name.
  fs::rename(part, folder / (name + ".zip"), ec);
  if (ec) {
    fs::remove(part, ec);
    return {ReceiveResult::TransferFailed, "Dosya Alınamadı"};
  }
  return {ReceiveResult::Received, " Dosya Alındı"};
}

}  // namespace dersova
