#pragma once
// "Netten Al": a program archive from the maker's file server (FTP). The server,
// account and password come from the operator's settings (DERSOVA_FTP_URL,
// DERSOVA_FTP_USER, DERSOVA_FTP_PASSWORD); nothing is built in. The account's password
// goes only over TLS (explicit FTPS, or ftps://), except to a server on this machine;
// DERSOVA_FTP_ALLOW_PLAIN=1 lets a plain server elsewhere be used, and each such
// transfer is logged.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "store/NetRules.h"

namespace dersova {

namespace fs = std::filesystem;

enum class ReceiveResult {
  Received,       // " Dosya Alındı"
  TransferFailed, // connected, but the file did not come: "Dosya Alınamadı"
  ConnectFailed,  // no connection or no login: " Dosya Alınamadı"
  NotConfigured,  // no server in the settings: nothing was tried
  BadName,        // the name cannot become a file name
  Cancelled,      // "İptal" ended it
};

struct ReceiveOutcome {
  ReceiveResult result;
  std::string message;  // the text the user sees
};

// A program archive is a few megabytes; a larger transfer is refused, not kept.
inline constexpr std::uint64_t kMaxProgramArchiveBytes = 64ull << 20;
inline constexpr const char* kReceiveCancelledText = "İşlem iptal edildi.";
// Why a plain FTP server away from this machine was not used.
inline constexpr const char* kFtpNeedsTlsText =
    "Program sunucusu şifreli bağlantıyı (FTPS) desteklemiyor: hesabın parolası ağda açık gideceği için "
    "dosya istenmedi. Sunucuda FTPS'i (AUTH TLS) açın; yalnızca güvendiğiniz bir ağda şifresiz FTP için "
    "DERSOVA_FTP_ALLOW_PLAIN=1 ayarını verin.";

// How a transfer is bounded and watched (the window runs it on a worker thread).
struct ReceiveControl {
  std::uint64_t MaxBytes = kMaxProgramArchiveBytes;
  long ConnectTimeoutSec = 15;
  TransferPace Pace;            // a transfer slower than this ends (tests shrink it)
  // Bytes received so far and the size the server announced (0 when unknown).
  std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
  const std::atomic<bool>* Abort = nullptr;  // "İptal"
};

// Downloads "pr<name>.zip" into folder/"<name>.zip". The download is checked by
// unpacking it into a scratch folder; only a sound archive takes the place of an
// older file of that name, so a broken transfer never leaves a broken file.
ReceiveOutcome ReceiveProgram(const std::string& name, const fs::path& folder, const fs::path& scratch,
                              const ReceiveControl& control = {});

}  // namespace dersova
