#pragma once
// "Netten Al": a program archive from the maker's file server (FTP). The server,
// account and password come from the operator's settings (DERSOVA_FTP_URL,
// DERSOVA_FTP_USER, DERSOVA_FTP_PASSWORD); nothing is built in.
#include <filesystem>
#include <string>

namespace dersova {

namespace fs = std::filesystem;

enum class ReceiveResult {
  Received,       // " Dosya Alındı"
  TransferFailed, // connected, but the file did not come: "Dosya Alınamadı"
  ConnectFailed,  // no connection or no login: " Dosya Alınamadı"
  NotConfigured,  // no server in the settings: nothing was tried
  BadName,        // the name cannot become a file name
};

struct ReceiveOutcome {
  ReceiveResult result;
  std::string message;  // the text the user sees
};

// Downloads "pr<name>.zip" into folder/"<name>.zip". The download is checked by
// unpacking it into a scratch folder; only a sound archive takes the place of an
// older file of that name, so a broken transfer never leaves a broken file.
ReceiveOutcome ReceiveProgram(const std::string& name, const fs::path& folder, const fs::path& scratch);

}  // namespace dersova
