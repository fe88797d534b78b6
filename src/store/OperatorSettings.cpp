#include "store/OperatorSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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

std::string SettingsFileProblem(const std::filesystem::path& file) {
  struct stat st {};
  if (file.empty() || ::stat(file.c_str(), &st) != 0) return {};
  if ((st.st_mode & 077) == 0) return {};
  const auto values = ReadSettingsFile(file);
  const bool secret = std::any_of(values.begin(), values.end(),
                                  [](const auto& kv) { return SecretKey(kv.first) && !kv.second.empty(); });
  if (!secret) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
  return "Ayar dosyası " + file.string() + " gizli anahtar içeriyor ve başka kullanıcılar da okuyabiliyor (izinler " +
         mode + "): dosya kullanılmadı. Yalnızca sizin okuyabilmeniz için: chmod 600 '" + file.string() + "'";
}

std::string OperatorSettingsProblem() { return SettingsFileProblem(OperatorSettingsFile()); }

std::optional<std::string> OperatorSetting(const std::string& key) {
  if (const char* v = std::getenv(key.c_str()); v && *v) return std::string(v);
  const auto file = OperatorSettingsFile();
  if (file.empty()) return std::nullopt;
  // A file that others can read is not used at all, as ssh does with its keys.
  if (!SettingsFileProblem(file).empty()) return std::nullopt;
  const auto values = ReadSettingsFile(file);
  if (auto it = values.find(key); it != values.end() && !it->second.empty()) return it->second;
  return std::nullopt;
}

std::string OperatorSetting(const std::string& key, const std::string& fallback) {
  return OperatorSetting(key).value_or(fallback);
}

}  // namespace dersova
