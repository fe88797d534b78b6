/*
 * Finds a newer signed build of the running program in the update bucket and, when the program
 * file may be replaced, puts it in place. Check works in a fixed order: credentials and key, the
 * remote date test, the manifest download, its signature and fields, the program name and version,
 * whether the file is a package's or root's, then the download, its size and SHA-256, mode and
 * owner, and two renames. Every early exit goes through Stop, which keeps the reason in outcome_
 * and logs it. IsCheckUpdated clears the last check's results first and turns any exception into
 * such an exit.
 */
#include "backup/UpdateCheck.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "store/FileIo.h"
#include "store/Text.h"
#include "store/LogWriter.h"

namespace dersova {

namespace {

bool DecodeBase64(const std::string& text, std::string& out, size_t expected) {
  // The buffer has room for 8 bytes more than expected; whitespace in the text is skipped. The
  // result must be exactly expected bytes long (32 for a key, 64 for a signature), or the call is
  // false.
  out.assign(expected + 8, '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \t\r\n", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != expected)
    return false;
  out.resize(len);
  return true;
}

// access() tests with the real user and group IDs, not the effective ones.
bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

// The same file through the /usr merge: /bin/x is /usr/bin/x on Debian 12.
std::vector<std::string> PathSpellings(const fs::path& file) {
  std::vector<std::string> out{file.string()};
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(file, ec);
  if (!ec && real != file) out.push_back(real.string());
  // n is fixed before the loop, so only the file's own path and its canonical path are expanded,
  // never the spellings added here. Example: /bin/x adds /usr/bin/x, and /usr/sbin/y adds /sbin/y.
  for (size_t i = 0, n = out.size(); i < n; ++i) {
    const std::string p = out[i];  // a copy: out grows below
    for (const char* dir : {"/bin/", "/sbin/", "/lib/"}) {
      const std::string usr = std::string("/usr") + dir;
      if (p.rfind(dir, 0) == 0) out.push_back("/usr" + p);
      if (p.rfind(usr, 0) == 0) out.push_back(p.substr(4));
    }
  }
  return out;
}

// A manifest is a few short lines.
constexpr std::uint64_t kMaxManifestBytes = 4096;

}  // namespace

fs::path RunningProgramFile() {
  std::error_code ec;
  // This is Linux's link to the running executable; an empty path is returned when it cannot be
  // read.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

bool VerifyUpdateSignature(const std::string& data, const std::string& sig, const std::string& publicKeyBase64) {
  // libsodium must be initialised before use; the call fails only below zero, and returns 1 when
  // initialisation was already done.
  if (sodium_init() < 0) return false;
  std::string key, raw;
  if (!DecodeBase64(publicKeyBase64, key, crypto_sign_PUBLICKEYBYTES)) return false;
  // Exactly 64 bytes are taken as the raw signature. Its base64 text is 88 characters long, so the
  // two forms cannot be mistaken for each other.
  if (sig.size() == crypto_sign_BYTES)
    raw = sig;
  else if (!DecodeBase64(sig, raw, crypto_sign_BYTES))
    return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw.data()),
                                     reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                     reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

// Writes the four lines in fixed order, each ending in a newline, which is the form
// ReadUpdateManifest takes as the signed body once the signature line is split off.
std::string UpdateManifestBody(const UpdateManifest& m) {
  return "program=" + m.Program + "\nversion=" + m.Version + "\nsize=" + std::to_string(m.Size) +
         "\nsha256=" + m.Sha256 + "\n";
}

namespace {

bool ParseCount(const std::string& s, std::uint64_t& out) {
  // No sign, space or separator is accepted, and "007" reads as 7. At most 19 digits keeps the
  // value below 10^19, which fits in 64 bits.
  if (s.empty() || s.size() > 19) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

bool ParseVersion(const std::string& v, std::vector<std::uint64_t>& parts) {
  parts.clear();
  size_t start = 0;
  while (true) {
    const size_t dot = v.find('.', start);
    std::uint64_t n = 0;
    // An empty part is refused by ParseCount, so "", "1..2" and "1." are not versions.
    if (!ParseCount(v.substr(start, dot == std::string::npos ? std::string::npos : dot - start), n)) return false;
    parts.push_back(n);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // More than four parts is not a version: "1.2.3.4.5" fails.
  return parts.size() <= 4;
}

bool LowerHex(const std::string& s, size_t len) {
  return s.size() == len &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::optional<int> CompareVersions(const std::string& a, const std::string& b) {
  std::vector<std::uint64_t> pa, pb;
  if (!ParseVersion(a, pa) || !ParseVersion(b, pb)) return std::nullopt;
  pa.resize(4, 0);
  pb.resize(4, 0);
  return pa < pb ? -1 : (pa == pb ? 0 : 1);
}

bool ReadUpdateManifest(const std::string& text, const std::string& publicKeyBase64, UpdateManifest& out,
                        std::string& why) {
  // The signature is the last line; it signs every byte before it.
  std::string body = text;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  // Trailing CR and LF characters are stripped first, so a final newline does not hide the
  // signature line. The body keeps the newline that ends the line before the signature, and the
  // signature covers that newline too.
  const size_t lineStart = body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1;
  const std::string sigLine = body.substr(lineStart);
  body.resize(lineStart);
  if (sigLine.rfind("ed25519=", 0) != 0) {
    why = "güncelleme bildiriminde imza satırı yok";
    return false;
  }
  // The signature is checked before any field is read, so an unsigned text never reaches the
  // parser.
  if (!VerifyUpdateSignature(body, sigLine.substr(8), publicKeyBase64)) {
    why = "güncelleme bildiriminin imzası doğrulanamadı";
    return false;
  }
  UpdateManifest m;
  bool have[4] = {false, false, false, false};
  size_t pos = 0;
  // The body is either empty or ends just after a newline, so find always finds one here and end
  // is never npos. An empty body leaves every field missing.
  while (pos < body.size()) {
    const size_t end = body.find('\n', pos);
    std::string line = body.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // A line without '=' keeps the whole line as its key, so a blank or stray line is refused as
    // unrecognised.
    const std::string key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 1);
    int field = key == "program" ? 0 : key == "version" ? 1 : key == "size" ? 2 : key == "sha256" ? 3 : -1;
    if (field < 0 || have[field]) {
      why = "güncelleme bildiriminde tanınmayan ya da yinelenen satır: " + key;
      return false;
    }
    have[field] = true;
    bool ok = true;
    switch (field) {
      case 0: m.Program = value; ok = !value.empty(); break;
      // Comparing the value with itself only tests that it is a version of one to four numeric
      // parts.
      case 1: m.Version = value; ok = CompareVersions(value, value).has_value(); break;
      case 2: ok = ParseCount(value, m.Size) && m.Size > 0; break;
      case 3: m.Sha256 = value; ok = LowerHex(value, 64); break;
    }
    if (!ok) {
      why = "güncelleme bildiriminde geçersiz değer: " + key;
      return false;
    }
  }
  if (!(have[0] && have[1] && have[2] && have[3])) {
    why = "güncelleme bildiriminde eksik alan";
    return false;
  }
  out = m;
  return true;
}

std::string FileSha256(const fs::path& file) {
  crypto_hash_sha256_state st;
  crypto_hash_sha256_init(&st);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw IoError("Dosya açılamadı: " + file.string());
  std::vector<char> buf(1 << 16);
  // Reads in 64 KiB blocks. The last, short read sets eof, but its bytes are hashed before the
  // loop ends, because gcount still counts them.
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    if (in.gcount() > 0)
      crypto_hash_sha256_update(&st, reinterpret_cast<const unsigned char*>(buf.data()),
                                static_cast<unsigned long long>(in.gcount()));
  }
  // bad() tells a read error apart from the normal end of the file.
  if (in.bad()) throw IoError("Dosya okunamadı: " + file.string());
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&st, h);
  char hex[sizeof h * 2 + 1];
  // sodium_bin2hex writes lower-case digits into hex; the returned pointer becomes a std::string
  // before hex goes out of scope.
  return sodium_bin2hex(hex, sizeof hex, h, sizeof h);
}

std::string PackageOwning(const fs::path& programFile, const fs::path& dpkgInfoFolder) {
  const std::vector<std::string> names = PathSpellings(programFile);
  std::error_code ec;
  // A folder that cannot be read, or an error while iterating it, ends the search with no owner.
  // Each line must equal one spelling exactly, and the first matching list in iteration order
  // wins.
  for (fs::directory_iterator it(dpkgInfoFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".list") continue;
    std::ifstream in(it->path());
    std::string line;
    while (std::getline(in, line))
      if (std::find(names.begin(), names.end(), line) != names.end()) return it->path().stem().string();
  }
  return {};
}

std::string WhyNotReplaceable(const fs::path& programFile, const fs::path& dpkgInfoFolder) {
  if (const std::string package = PackageOwning(programFile, dpkgInfoFolder); !package.empty())
    return "\"" + package + "\" paketine ait";
  const fs::path folder = programFile.parent_path();
  if (::geteuid() == 0) {
    // Root may write anything: what matters is whether anyone but root could.
    struct stat file {}, dir {};
    // Under root, a failed stat, or root owning either the file or its folder, refuses
    // replacement.
    if (::stat(programFile.c_str(), &file) != 0 || ::stat(folder.c_str(), &dir) != 0 || file.st_uid == 0 ||
        dir.st_uid == 0)
      return "yalnızca yönetici (root) yetkisiyle değiştirilebilir";
    return {};
  }
  // Rename needs the folder to be writable; the file must be writable as well.
  if (!Writable(folder) || !Writable(programFile)) return "yazılabilir değil";
  return {};
}

std::string UpdateAvailableText(const std::string& programName, const std::string& version, const std::string& why,
                                const std::string& package) {
  return programName + " " + version + " sürümü yayımlandı, ancak program kendini güncellemedi: program dosyası " +
         why + ".\n" +
         (package.empty() ? "Yeni sürümü, programı bu bilgisayara kuran yöneticiye kurdurun."
                          : "Kurmak için: sudo apt update && sudo apt install --only-upgrade " + package);
}

std::string UpdatedQuestion(const std::string& programName) {
  return programName +
         " güncellendi. Güncel uygulamayı kullanmak için uygulamayı kapatıp açmanız gerekmektedir. Uygulamayı şimdi "
         "kapatmak istiyormusunuz?";
}

TAWS3ClientUpdateProgram::TAWS3ClientUpdateProgram(S3Settings settings, fs::path programFile,
                                                   std::string publicKeyBase64, std::string runningVersion)
    : TAWS3Client(std::move(settings)),
      programFile_(std::move(programFile)),
      publicKey_(std::move(publicKeyBase64)),
      runningVersion_(runningVersion.empty() ? FileVersionText() : std::move(runningVersion)) {}

bool TAWS3ClientUpdateProgram::Stop(const std::string& why) {
  outcome_ = why;
  WriteLog(kUpdateLogClass, "IsCheckUpdated", why);
  // Always returns false, so that Check can end with return Stop(...).
  return false;
}

bool TAWS3ClientUpdateProgram::IsCheckUpdated(SysTime now) {
  // The time is set before the check runs, so CheckDue counts from when a check began, even one
  // that failed.
  lastCheck_ = now;
  outcome_.clear();
  downloadError_.clear();
  availableVersion_.clear();
  availableText_.clear();
  try {
    return Check();
  } catch (const std::exception& e) {
    // For example, an IoError from FileSha256 or a filesystem error from fs::status ends up here
    // as the outcome.
    return Stop(e.what());
  }
}

bool TAWS3ClientUpdateProgram::Check() {
  if (!Settings().HasCredentials()) {
    // This outcome is set without going through Stop, so it is not logged.
    outcome_ = "Bulut sunucusu ayarları yok: güncelleme denetlenmedi.";
    return false;
  }
  const std::string name = GetProgramName();
  WriteLog(kUpdateLogClass, "IsCheckUpdated", "ProgramFileName :" + name);
  std::string key;
  // The key is decoded only to test it: it must be base64 of exactly 32 bytes.
  if (!DecodeBase64(publicKey_, key, crypto_sign_PUBLICKEYBYTES))
    return Stop("Güncelleme imza anahtarı (DERSOVA_UPDATE_PUBLIC_KEY) tanımlı değil ya da geçersiz: güncelleme "
                "denetlenmedi.");
  if (!RemoteCheckFileDate(name, programFile_)) return Stop("Sunucuda daha yeni bir program yok.");

  // The manifest first: nothing is downloaded that it does not name.
  std::string manifestText;
  // The manifest is refused above kMaxManifestBytes, which is 4096.
  if (!DownloadToMemory(name + ".manifest", manifestText, kMaxManifestBytes))
    return Stop("Güncelleme bildirimi (" + name + ".manifest) alınamadı: " + FaCloudRespInfo().StatusMessage +
                "; güncelleme kurulmadı.");
  UpdateManifest m;
  std::string why;
  if (!ReadUpdateManifest(manifestText, publicKey_, m, why)) return Stop("Güncelleme kurulmadı: " + why + ".");
  if (m.Program != name)
    return Stop("Güncelleme kurulmadı: bildirim başka bir programın (" + m.Program + ").");
  // A version that cannot be read counts as 0 and stops the update. For example, a manifest
  // version of 1.2.0 against a running 1.2 compares as 0, so nothing is installed.
  if (CompareVersions(m.Version, runningVersion_).value_or(0) <= 0)
    return Stop("Güncelleme kurulmadı: bildirimdeki sürüm (" + m.Version + ") çalışan sürümden (" +
                runningVersion_ + ") yeni değil.");

  // An installation of the package manager's, or of root's, is left to them: the user is
  // told what to install (only for a version the maker signed, so no one else can make
  // the program say so).
  if (const std::string why = WhyNotReplaceable(programFile_, dpkgInfo_); !why.empty()) {
    // Stop does not clear these, so after a false result callers still see the signed version and
    // the text for the user.
    availableVersion_ = m.Version;
    availableText_ = UpdateAvailableText(name, m.Version, why, PackageOwning(programFile_, dpkgInfo_));
    return Stop("Yeni sürüm (" + m.Version + ") kurulmadı: program dosyası (" + programFile_.string() + ") " + why +
                ".");
  }

  const fs::path newFile = NewFile(), oldFile = OldFile();
  std::error_code ec;
  // Leftovers from an earlier attempt are removed, including the kept previous program; errors are
  // ignored.
  fs::remove(newFile, ec);
  fs::remove(oldFile, ec);
  if (!DownloadFile(name, newFile, m.Size)) {
    downloadError_ = LastErrorText();
    return Stop("Yeni program indirilemedi: " + FaCloudRespInfo().StatusMessage + " Güncelleme kurulmadı.");
  }
  const auto drop = [&](const std::string& reason) {
    std::error_code rec;
    fs::remove(newFile, rec);
    return Stop(reason);
  };
  // The SHA-256 is computed only when the size matches, because the || stops at the first true
  // test.
  if (fs::file_size(newFile, ec) != m.Size || ec || FileSha256(newFile) != m.Sha256)
    return drop("İndirilen program bildirimdeki boyut ve SHA-256 ile uyuşmuyor: güncelleme kurulmadı.");

  // The new file runs like the one it replaces, and belongs to its owner.
  const fs::perms mode = fs::status(programFile_).permissions();
  fs::permissions(newFile, mode, fs::perm_options::replace, ec);
  if (ec) return drop("Yeni programın izinleri ayarlanamadı: " + ec.message());
  // Only root can give the file another owner; any other user stays the new file's owner.
  if (struct stat st {}; ::geteuid() == 0 && ::stat(programFile_.c_str(), &st) == 0 &&
                         ::chown(newFile.c_str(), st.st_uid, st.st_gid) != 0)
    return drop("Yeni programın sahibi ayarlanamadı.");
  // If this rename fails, the program file is still in place and unchanged.
  fs::rename(programFile_, oldFile, ec);
  if (ec) return Stop("Program dosyası taşınamadı: " + ec.message());
  // The replaced program is kept, but not to be run by mistake.
  std::error_code modeEc;
  // The mode was taken before this step, so a restore can give the program back its execute bits.
  fs::permissions(oldFile, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::remove, modeEc);
  fs::rename(newFile, programFile_, ec);
  if (ec) {
    // Never leave the program without its file.
    std::error_code back;
    // Puts the previous program back under its name and restores its earlier mode.
    fs::rename(oldFile, programFile_, back);
    fs::permissions(programFile_, mode, fs::perm_options::replace, back);
    return drop("Yeni program yerine konamadı: " + ec.message());
  }
  // This is the only path that returns true.
  outcome_ = "Yeni program yerine kondu.";
  WriteLog(kUpdateLogClass, "IsCheckUpdated", outcome_);
  return true;
}

}  // namespace dersova
