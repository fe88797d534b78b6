#include "backup/UpdateCheck.h"

#include <sodium.h>
#include <unistd.h>

#include "store/FileIo.h"
#include "store/LogWriter.h"

namespace dersova {

namespace {

bool DecodeBase64(const std::string& text, std::string& out, size_t expected) {
  out.assign(expected + 8, '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \t\r\n", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != expected)
    return false;
  out.resize(len);
  return true;
}

bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

}  // namespace

fs::path RunningProgramFile() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

bool VerifyUpdateSignature(const std::string& data, const std::string& sig, const std::string& publicKeyBase64) {
  if (sodium_init() < 0) return false;
  std::string key, raw;
  if (!DecodeBase64(publicKeyBase64, key, crypto_sign_PUBLICKEYBYTES)) return false;
  if (sig.size() == crypto_sign_BYTES)
    raw = sig;
  else if (!DecodeBase64(sig, raw, crypto_sign_BYTES))
    return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw.data()),
                                     reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                     reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

std::string UpdatedQuestion(const std::string& programName) {
  return programName +
         " güncellendi. Güncel uygulamayı kullanmak için uygulamayı kapatıp açmanız gerekmektedir. Uygulamayı şimdi "
         "kapatmak istiyormusunuz?";
}

TAWS3ClientUpdateProgram::TAWS3ClientUpdateProgram(S3Settings settings, fs::path programFile,
                                                   std::string publicKeyBase64)
    : TAWS3Client(std::move(settings)), programFile_(std::move(programFile)), publicKey_(std::move(publicKeyBase64)) {}

bool TAWS3ClientUpdateProgram::Stop(const std::string& why) {
  outcome_ = why;
  WriteLog(kUpdateLogClass, "IsCheckUpdated", why);
  return false;
}

bool TAWS3ClientUpdateProgram::IsCheckUpdated(SysTime now) {
  lastCheck_ = now;
  outcome_.clear();
  downloadError_.clear();
  try {
    return Check();
  } catch (const std::exception& e) {
    return Stop(e.what());
  }
}

bool TAWS3ClientUpdateProgram::Check() {
  if (!Settings().HasCredentials()) {
    outcome_ = "Bulut sunucusu ayarları yok: güncelleme denetlenmedi.";
    return false;
  }
  const std::string name = GetProgramName();
  WriteLog(kUpdateLogClass, "IsCheckUpdated", "ProgramFileName :" + name);
  std::string key;
  if (!DecodeBase64(publicKey_, key, crypto_sign_PUBLICKEYBYTES))
    return Stop("Güncelleme imza anahtarı (DERSOVA_UPDATE_PUBLIC_KEY) tanımlı değil ya da geçersiz: güncelleme "
                "denetlenmedi.");
  if (!RemoteCheckFileDate(name, programFile_)) return Stop("Sunucuda daha yeni bir program yok.");
  // Renaming needs the folder; an installation of the system's is left to the system.
  if (!Writable(programFile_.parent_path()) || !Writable(programFile_))
    return Stop("Program dosyası yazılabilir değil (" + programFile_.string() + "): güncelleme kurulmadı.");

  const fs::path newFile = NewFile(), oldFile = OldFile();
  std::error_code ec;
  fs::remove(newFile, ec);
  fs::remove(oldFile, ec);
  if (!DownloadFile(name, newFile)) {
    downloadError_ = LastErrorText();
    return Stop("Yeni program indirilemedi: " + FaCloudRespInfo().StatusMessage);
  }
  const auto drop = [&](const std::string& why) {
    std::error_code rec;
    fs::remove(newFile, rec);
    return Stop(why);
  };
  std::string sig;
  if (!DownloadToMemory(name + ".sig", sig, 4096))
    return drop("Yeni programın imzası (" + name + ".sig) alınamadı: " + FaCloudRespInfo().StatusMessage +
                "; güncelleme kurulmadı.");
  if (!VerifyUpdateSignature(ReadWholeFile(newFile), sig, publicKey_))
    return drop("Yeni programın imzası doğrulanamadı: güncelleme kurulmadı.");

  // The new file runs like the one it replaces.
  fs::permissions(newFile, fs::status(programFile_).permissions(), fs::perm_options::replace, ec);
  if (ec) return drop("Yeni programın izinleri ayarlanamadı: " + ec.message());
  fs::rename(programFile_, oldFile, ec);
  if (ec) return Stop("Program dosyası taşınamadı: " + ec.message());
  fs::rename(newFile, programFile_, ec);
  if (ec) {
    // Never leave the program without its file.
    std::error_code back;
    fs::rename(oldFile, programFile_, back);
    return drop("Yeni program yerine konamadı: " + ec.message());
  }
  outcome_ = "Yeni program yerine kondu.";
  WriteLog(kUpdateLogClass, "IsCheckUpdated", outcome_);
  return true;
}

}  // namespace dersova
