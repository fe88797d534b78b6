#include "store/OperatorSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "store/LogWriter.h"

namespace dersova {

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::filesystem::path OperatorSettingsFile() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    return std::filesystem::path(x) / "dersova" / "dersova.conf";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".config" / "dersova" / "dersova.conf";
  return {};
}

std::map<std::string, std::string> ReadSettingsFile(const std::filesystem::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    out[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
  return out;
}

namespace {

// A key whose value must not be readable by others.
bool SecretKey(const std::string& key) {
  for (const char* word : {"SECRET", "PASSWORD", "PASSPHRASE"})
    if (key.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

namespace {

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// A file or folder that only its user (or root) can change; why not, else empty.
std::string NotOnlyTheUsers(const char* what, const std::filesystem::path& path, const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0)
    return std::string(what) + " " + path.string() + " başka bir kullanıcıya ait (kullanıcı numarası " +
           std::to_string(st.st_uid) + "): ayarlar kullanılmadı. Ayarları kendi dosyanıza yazın.";
  if ((st.st_mode & 022) != 0)
    return std::string(what) + " " + path.string() + " başka kullanıcılar tarafından da değiştirilebiliyor (izinler " +
           ModeText(st.st_mode) + "): ayarlar kullanılmadı. Yalnızca sizin değiştirebilmeniz için: chmod go-w '" +
           path.string() + "'";
  return {};
}

}  // namespace

std::string SettingsFileProblem(const std::filesystem::path& file) {
  struct stat link {};
  if (file.empty() || ::lstat(file.c_str(), &link) != 0) return {};
  // The file chooses the endpoint, the keys and the update key: whoever else can write it,
  // or the folder it lies in, chooses what the program trusts and installs.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};  // a link to nothing: no settings
  std::vector<std::filesystem::path> folders{file.parent_path()};
  if (S_ISLNK(link.st_mode)) {
    std::error_code ec;
    const auto real = std::filesystem::canonical(file, ec);
    if (!ec && real.parent_path() != file.parent_path()) folders.push_back(real.parent_path());
  }
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return NotOnlyTheUsers("Ayar dosyası", file, st);
  // A secret others can read: chmod 600 also takes away what others could write.
  if ((st.st_mode & 077) != 0) {
    const auto values = ReadSettingsFile(file);
    if (std::any_of(values.begin(), values.end(),
                    [](const auto& kv) { return SecretKey(kv.first) && !kv.second.empty(); }))
      return "Ayar dosyası " + file.string() +
             " gizli anahtar içeriyor ve başka kullanıcılar da okuyabiliyor (izinler " + ModeText(st.st_mode) +
             "): dosya kullanılmadı. Yalnızca sizin okuyabilmeniz için: chmod 600 '" + file.string() + "'";
  }
  if (std::string why = NotOnlyTheUsers("Ayar dosyası", file, st); !why.empty()) return why;
  for (const auto& folder : folders) {
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) continue;
    if (std::string why = NotOnlyTheUsers("Ayar dosyasının klasörü", folder, dir); !why.empty()) return why;
  }
  return {};
}

std::string OperatorSettingsProblem() { return SettingsFileProblem(OperatorSettingsFile()); }

std::optional<std::string> OperatorSetting(const std::string& key) {
  if (const char* v = std::getenv(key.c_str()); v && *v) return std::string(v);
  const auto file = OperatorSettingsFile();
  if (file.empty()) return std::nullopt;
  // A file that others can read or change is not used at all, as ssh does with its keys.
  if (const std::string problem = SettingsFileProblem(file); !problem.empty()) {
    static std::once_flag logged;
    std::call_once(logged, [&] { WriteLog("OperatorSettings", "OperatorSetting", problem); });
    return std::nullopt;
  }
  const auto values = ReadSettingsFile(file);
  if (auto it = values.find(key); it != values.end() && !it->second.empty()) return it->second;
  return std::nullopt;
}

std::string OperatorSetting(const std::string& key, const std::string& fallback) {
  return OperatorSetting(key).value_or(fallback);
}

}  // namespace dersova
