#pragma once
// Net backup: the open term's data set sent to the backup bucket, listed, restored
// from there and deleted there. One implementation serves the window "Program
// Yedekleri" and the command line; each answers the questions through NetBackupUi.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/BackObj.h"
#include "backup/AWS3Client.h"
#include "store/InstanceLock.h"
#include "store/TermStore.h"

namespace dersova {

namespace fs = std::filesystem;

// Questions, messages and the running of network work.
class NetBackupUi {
 public:
  virtual ~NetBackupUi() = default;
  virtual void ShowWarning(const std::string& text) = 0;
  virtual bool AskWarning(const std::string& text) = 0;
  // Runs work that talks to the server. The window runs it off its thread and shows
  // progress; the command line runs it in place. work must not call back into the ui.
  virtual bool Transfer(TAWS3Client& client, const std::string& what, const std::function<bool()>& work) = 0;
  // A restore of another school year than the open term's; text is the question.
  virtual bool AskOtherYear(const std::string& text) { return AskWarning(text); }
  // The school's backup passphrase into out: asked by the window (twice when firstTime,
  // the first time a passphrase is set), DERSOVA_BACKUP_PASSPHRASE on the command line.
  // False when none was given. Never written anywhere in the clear.
  virtual bool Passphrase(bool firstTime, std::string& out) = 0;
  // The passphrase given did not fit: a window forgets the one it remembered.
  virtual void ForgetPassphrase() {}
  // The data root's lock for what follows: none while only the server is talked to, shared
  // while the term is read, exclusive before a restore. A command lets its lock go for the
  // network, so a slow server keeps no one out; the window holds its own all along. Touches
  // no window, so work may call it to let go. False when it cannot be had (after a message).
  virtual bool HoldDataRoot(LockUse) { return true; }
  // A download the school's seal does not vouch for (a plain archive once the school has a
  // passphrase, or one sealed before seals carried the backup's name): restored only when
  // the user accepts it knowingly. The window asks with "İptal" as the default; the command
  // line needs --allow-unsealed.
  virtual bool AcceptUnprotected(const std::string& text) = 0;
};

// A row of the backup list.
struct NetRow {
  int No = 0;
  std::string Name;  // the key after the institution code and "/"
  std::string Time;  // " yyyy-mm-dd hh:nn:ss"
  SysTime When{};
};

struct NetListResult {
  bool RequestOk = false;  // the server answered the listing (with or without objects)
  std::string Error;       // why not, when it did not
  std::vector<NetRow> Rows;
};

// The net backup client: adds the listing of an institution's backups.
class TAWS3ClientNetBackup : public TAWS3Client {
 public:
  using TAWS3Client::TAWS3Client;
  NetListResult ListBackups(const std::string& institutionCode);
};

// The listed name a user means: the listed name itself, or the short name given to
// net-backup (as "<YY>_fr2x_<name>" of the open term's year). Empty when neither is listed.
std::string ResolveListedName(const std::vector<NetRow>& rows, const std::string& name, int eduYear);

inline constexpr const char* kNetLogClass = "NetBackupAndRestore";
inline constexpr const char* kNetTempZip = kNetTempZipName;
inline constexpr const char* kNetTempTxt = kNetTempTxtName;
inline constexpr const char* kNetTempSealed = kNetTempSealedName;  // the sealed archive, sent or received
// The largest object a term backup can be: a full teacher list and the small files, with room
// for the sealing. A larger download is refused, never held.
inline constexpr std::uint64_t kMaxNetBackupBytes = static_cast<std::uint64_t>(kMaxArchivedFileSize) + (64u << 20);

// Texts of net backup.
inline constexpr const char* kNeedCodeText = "Kurum kodunu giriniz.";
inline constexpr const char* kCodeDigitsText = "Kurum kodu yalnızca rakamlardan oluşmalıdır.";
inline constexpr const char* kShortNameText = "Yedek adı en az 6 karakter olmalı.";
inline constexpr const char* kBadNameText = "Yedek adında kullanılamayan bir karakter var.";
inline constexpr const char* kUploadFailedText = "Yedek veriler sunucuya yüklenemedi.";
inline constexpr const char* kUploadedText = "Yedek veriler sunucuya yüklendi.";
inline constexpr const char* kDeletedText = "Yedek veriler sunucudan silindi";
inline constexpr const char* kDeleteFailedText = "Yedek veriler sunucudan silinemedi";
inline constexpr const char* kRestoredText = "Yedek geri alındı.";
inline constexpr const char* kRestoreFailedText = "Yedek geri alınamadı";
inline constexpr const char* kNoBackupsText = "Listelenecek veri yedeği bulunamadı.";
inline constexpr const char* kNoPassphraseText =
    "Yedek parolası verilmedi: net yedekler okulun parolasıyla şifrelenmeden gönderilmez ve açılmaz. Komut "
    "satırında parolayı DERSOVA_BACKUP_PASSPHRASE ortam değişkeninde verin.";
inline constexpr const char* kShortPassphraseText = "Yedek parolası en az 8 karakter olmalı.";
inline constexpr const char* kWrongPassphraseText =
    "Yedek parolası yanlış: bu okulun net yedeklerinde kullanılan parola değil. Hiçbir şey gönderilmedi.";
inline constexpr const char* kListFailedText = "Sunucudaki yedekler listelenemedi; hiçbir şey yapılmadı.";
std::string NotFoundText(const std::string& name);
inline constexpr const char* kDamagedDownloadText =
    "Sunucudan indirilen yedek bozuk ya da bu programın yedeği değil. Verileriniz değiştirilmedi.";
std::string OverwriteQuestion();
std::string RestoreQuestion(const std::string& listedName);
// The questions of AcceptUnprotected.
std::string UnsealedQuestion(const std::string& listedName);
std::string UnlabelledQuestion(const std::string& listedName);
// A sealed backup found under another name or in another school's folder than it was sealed for.
std::string MisplacedText(const std::string& foundAs, const std::string& sealedAs, SysTime sealedAt);
// "Yedeğin şifrelendiği zaman: yyyy-mm-dd hh:nn:ss".
std::string SealedAtText(SysTime sealedAt);
std::string DeleteQuestion(const std::string& listedName);

// The key typed into the backup name field as it is kept: A-Z a-z 0-9, space and
// backspace as they are, Ç Ö Ü İ Ş ç ö ü ı ş as their plain letters, Ğ ğ as they are; 0 refused.
char32_t NetBackupNameKey(char32_t c);
std::string FilterNetBackupName(std::string_view utf8);
// Digits only, not empty: the code becomes the first part of every object key.
bool ValidInstitutionCode(std::string_view code);
std::string TrimBlanks(std::string_view s);
// code + "/" + YY + "_fr2x_" + name.
std::string NetBackupKey(const std::string& code, int eduYear, const std::string& name);

// The file beside the program whose presence lets the user type any institution code.
fs::path ProgramIniFile(const fs::path& programFile);

// "tmpNetBackup.txt" and "tmpNetBackup.Zip" of the term folder (of every term folder
// before a term is open); errors are logged, never reported.
void DeleteTempFiles(const TIOObj& io);

bool NetBackup(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
               const std::string& name);
// What a restore did besides restoring.
struct NetRestoreInfo {
  fs::path Kept;                    // the copy of the files it replaced
  std::optional<SysTime> SealedAt;  // when the backup was sealed (not known for older ones)
};
// Restores through RestoreTermKeepingCurrent. A sealed backup must have been sealed for this
// school and this name.
bool NetRestore(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
                const std::string& listedName, NetRestoreInfo* info = nullptr);
bool NetDelete(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
               const std::string& listedName);
NetListResult NetList(TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code);

// Sorts by a column (0 "No" as numbers, 1 "Yedek Adı" as text without regard to case,
// 2 "Kayıt Tarihi" as times).
void SortNetRows(std::vector<NetRow>& rows, int column, bool ascending);

}  // namespace dersova
