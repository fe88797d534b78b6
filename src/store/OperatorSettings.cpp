#include "store/OperatorSettings.h"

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

std::optional<std::string> OperatorSetting(const std::string& key) {
  if (const char* v = std::getenv(key.c_str()); v && *v) return std::string(v);
  const auto file = OperatorSettingsFile();
  if (file.empty()) return std::nullopt;
  const auto values = ReadSettingsFile(file);
  if (auto it = values.find(key); it != values.end() && !it->second.empty()) return it->second;
  return std::nullopt;
}

std::string OperatorSetting(const std::string& key, const std::string& fallback) {
  return OperatorSetting(key).value_or(fallback);
}

}  // namespace dersova
