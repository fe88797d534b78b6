#pragma once
// Settings that belong to whoever runs the program (S3 endpoint and keys, FTP
// server and account, the update public key). Never built into the program:
// read from the environment, else from "$XDG_CONFIG_HOME/dersova/dersova.conf"
// (else "~/.config/dersova/dersova.conf"), lines "KEY=value"; the environment wins.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace dersova {

std::filesystem::path OperatorSettingsFile();

// Reads a KEY=value file; '#' starts a comment line, blanks around key and value go.
std::map<std::string, std::string> ReadSettingsFile(const std::filesystem::path& file);

// Why a settings file is not used: it, a link's target or the folder of either belongs to
// another user than this one (or root), or group or others may write it; or it holds a
// secret (a key, password or passphrase) and others may read it. Empty when it may be used.
std::string SettingsFileProblem(const std::filesystem::path& file);
// The same for the operator's settings file.
std::string OperatorSettingsProblem();

// The value of key (environment first, then the settings file unless SettingsFileProblem
// refuses it); empty values count as unset.
std::optional<std::string> OperatorSetting(const std::string& key);
// The same, with a default for an unset key.
std::string OperatorSetting(const std::string& key, const std::string& fallback);

}  // namespace dersova
