#include "backup/NetBackup.h"

#include <sodium.h>

#include <algorithm>

#include "archive/BackObj.h"
#include "backup/Backup.h"
#include "backup/SealedBackup.h"
#include "store/Cp1254.h"
#include "store/LogWriter.h"
#include "store/Text.h"

namespace dersova {

std::string OverwriteQuestion() {
  return "------DİKKAT------\nSunucuda aynı isimde bir yedek mevcut!\n"
         "Mevcut verileri sunucudaki yedeğin üzerine yazmak istediğinize emin misiniz?";
}
std::string RestoreQuestion(const std::string& listedName) {
  return "Sunucudaki " + listedName + " adlı yedek verileri mevcut verilerinizin üzerine yazılacak!\n"
         "Devam etmek istiyor musunuz?";
}
std::string UnsealedQuestion(const std::string& listedName) {
  return "------DİKKAT------\nSunucudaki " + listedName +
         " adlı yedek şifreli değil: okulun yedek parolasıyla korunmuyor, kovaya yazabilen herkes onu oraya "
         "koymuş olabilir.\nYine de bu yedeği geri yüklemek istiyor musunuz?";
}
std::string UnlabelledQuestion(const std::string& listedName) {
  return "------DİKKAT------\nSunucudaki " + listedName +
         " adlı yedek programın eski bir sürümüyle şifrelenmiş: adı, okulu ve zamanı şifrenin içinde değil, "
         "sunucuda başka bir yedeğin yerine konmuş olabilir.\nYine de bu yedeği geri yüklemek istiyor musunuz?";
}
std::string SealedAtText(SysTime sealedAt) { return "Yedeğin şifrelendiği zaman: " + FormatObjectTime(sealedAt); }
std::string MisplacedText(const std::string& foundAs, const std::string& sealedAs, SysTime sealedAt) {
  return "Yedek geri yüklenmedi: sunucuda \"" + foundAs + "\" adıyla duran dosya \"" + sealedAs +
         "\" yedeği olarak şifrelenmiş (" + FormatObjectTime(sealedAt) +
         "). Başka bir yedek ya da başka bir okulun yedeği bu adın yerine konmuş. Verileriniz değiştirilmedi.";
}
std::string NotFoundText(const std::string& name) {
  return "Sunucuda \"" + name + "\" adlı yedek bulunamadı.";
}
std::string DeleteQuestion(const std::string& listedName) {
  return "Sunucudaki " + listedName + " adlı yedek verileri silinecek!\nDevam etmek istiyor musunuz?";
}

char32_t NetBackupNameKey(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U' ' ||
      c == kBackspace || c == U'Ğ' || c == U'ğ')
    return c;
  switch (c) {
    case U'Ç': return U'C';
    case U'Ö': return U'O';
    case U'Ü': return U'U';
    case U'İ': return U'I';
    case U'Ş': return U'S';
    case U'ç': return U'c';
    case U'ö': return U'o';
    case U'ü': return U'u';
    case U'ı': return U'i';
    case U'ş': return U's';
    default: return 0;
  }
}

std::string FilterNetBackupName(std::string_view utf8) {
  std::string out;
  for (char32_t c : Utf8ToU32(utf8))
    if (const char32_t k = NetBackupNameKey(c); k != 0 && k != kBackspace) AppendUtf8(out, k);
  return out;
}

bool ValidInstitutionCode(std::string_view code) {
  return !code.empty() && code.size() <= 12 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TrimBlanks(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string NetBackupKey(const std::string& code, int eduYear, const std::string& name) {
  return code + "/" + ZeroPad(((eduYear % 100) + 100) % 100, 2) + "_fr2x_" + name;
}

fs::path ProgramIniFile(const fs::path& programFile) {
  fs::path p = programFile;
  return p.replace_extension(".ini");
}

void DeleteTempFiles(const TIOObj& io) {
  const auto clean = [](const fs::path& folder) {
    for (const char* name : {kNetTempTxt, kNetTempZip, kNetTempSealed}) {
      std::error_code ec;
      fs::remove(folder / name, ec);
      if (ec) WriteLog(kNetLogClass, "DeleteTempFiles", (folder / name).string() + ": " + ec.message());
    }
  };
  if (!io.TermFolder.empty()) {
    clean(io.TermFolder);
    return;
  }
  // At start no term is open yet: any term folder may hold what a crash left behind.
  std::error_code ec;
  for (fs::directory_iterator it(io.DataRoot, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dec;
    if (it->is_directory(dec)) clean(it->path());
  }
}

namespace {

// Removes the temporary files when a command ends, however it ends.
struct TempFilesGuard {
  const TIOObj& io;
  explicit TempFilesGuard(const TIOObj& i) : io(i) { DeleteTempFiles(io); }
  ~TempFilesGuard() { DeleteTempFiles(io); }
};

// The checks restore and delete share; the message of the first that fails is shown.
bool CheckCodeAndName(NetBackupUi& ui, const std::string& code, const std::string& name) {
  if (code.empty()) {
    ui.ShowWarning(kNeedCodeText);
    return false;
  }
  if (!ValidInstitutionCode(code)) {
    ui.ShowWarning(kCodeDigitsText);
    return false;
  }
  if (Utf8ToU32(name).size() < 6) {
    ui.ShowWarning(kShortNameText);
    return false;
  }
  return true;
}

std::string WithReason(const char* text, const std::string& reason) {
  return reason.empty() ? std::string(text) : std::string(text) + "\n" + reason;
}

// A passphrase that is wiped from memory when the command ends.
struct Secret {
  std::string text;
  ~Secret() { sodium_memzero(text.data(), text.size()); }
};

// The passphrase a backup is sealed with: the school's (checked against its verifier),
// or, the first time, a new one of at least 8 characters whose verifier is kept.
bool PassphraseForSealing(const TIOObj& io, NetBackupUi& ui, Secret& pass) {
  const bool first = !HasPassphraseVerifier(io.DataRoot);
  if (!ui.Passphrase(first, pass.text) || pass.text.empty()) {
    ui.ShowWarning(kNoPassphraseText);
    return false;
  }
  if (first) {
    if (Utf8ToU32(pass.text).size() < kMinPassphraseChars) {
      ui.ForgetPassphrase();
      ui.ShowWarning(kShortPassphraseText);
      return false;
    }
    StorePassphraseVerifier(io.DataRoot, pass.text);
    WriteLog(kNetLogClass, "NetBackup", "Net yedek parolası belirlendi.");
  } else if (!PassphraseMatches(io.DataRoot, pass.text)) {
    ui.ForgetPassphrase();
    ui.ShowWarning(kWrongPassphraseText);
    return false;
  }
  return true;
}

// The institution's backups before a command acts on one; a failed listing stops the
// command (after a warning) rather than being taken for "none".
bool ListBeforeActing(TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code, NetListResult& list) {
  ui.Transfer(client, "Sunucudaki yedekler denetleniyor...", [&] {
    list = client.ListBackups(code);
    return list.RequestOk;
  });
  if (!list.RequestOk) ui.ShowWarning(WithReason(kListFailedText, list.Error));
  return list.RequestOk;
}

// The listed backup a restore or delete means, looked up on the server; empty after a warning.
std::string FindListedKey(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
                          const std::string& name) {
  if (!CheckCodeAndName(ui, code, name)) return {};
  NetListResult list;
  if (!ListBeforeActing(client, ui, code, list)) return {};
  const std::string listed = ResolveListedName(list.Rows, name, io.EduYear());
  if (listed.empty()) {
    ui.ShowWarning(NotFoundText(name));
    return {};
  }
  std::string key = code + "/" + listed;
  if (!SafeObjectKey(key)) {
    ui.ShowWarning(kBadNameText);
    return {};
  }
  return key;
}

}  // namespace

std::string ResolveListedName(const std::vector<NetRow>& rows, const std::string& name, int eduYear) {
  const auto listed = [&](const std::string& n) {
    return std::any_of(rows.begin(), rows.end(), [&](const NetRow& r) { return r.Name == n; });
  };
  if (listed(name)) return name;
  const std::string full = NetBackupKey("", eduYear, name).substr(1);
  return listed(full) ? full : std::string();
}

bool NetBackup(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
               const std::string& name) {
  TempFilesGuard temp(io);
  const std::string c = TrimBlanks(code);
  const std::string n = TrimBlanks(name);
  if (!CheckCodeAndName(ui, c, n)) return false;
  if (FilterNetBackupName(n) != n) {
    ui.ShowWarning(kBadNameText);
    return false;
  }
  if (io.TermFolder.empty()) {
    ui.ShowWarning("Açık dönem yok: yedekleme yapılamaz.");
    return false;
  }
  Secret pass;
  if (!PassphraseForSealing(io, ui, pass)) return false;
  const std::string key = NetBackupKey(c, io.EduYear(), n);
  // Ask before replacing only when the listing said the name is taken; a failed listing
  // never lets an upload replace a backup unasked.
  NetListResult list;
  if (!ui.HoldDataRoot(LockUse::None) || !ListBeforeActing(client, ui, c, list)) return false;
  const std::string listedName = key.substr(c.size() + 1);
  const bool exists = std::any_of(list.Rows.begin(), list.Rows.end(), [&](const NetRow& r) { return r.Name == listedName; });
  if (exists && !ui.AskWarning(OverwriteQuestion())) return false;

  const fs::path archive = io.TermFolder / kNetTempZip;
  const fs::path sealed = io.TermFolder / kNetTempSealed;
  std::string reason;
  // The term is read under the data root's lock (shared by a command); the upload needs none.
  if (!ui.HoldDataRoot(LockUse::Shared)) return false;
  const bool ok = ui.Transfer(client, "Yedek şifrelenip sunucuya gönderiliyor...", [&] {
    try {
      BackupTermTo(io, archive);
      // Only the sealed file leaves the machine, bound to this school, this name and now.
      SealFile(archive, sealed, pass.text,
               SealLabel{c, listedName, std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count()});
    } catch (const std::exception& e) {
      reason = e.what();
      return false;
    }
    ui.HoldDataRoot(LockUse::None);  // the upload reads only the sealed file
    if (client.UploadFile(sealed, key)) return true;
    reason = client.FaCloudRespInfo().StatusMessage;
    return false;
  });
  if (!ok) ui.ShowWarning(WithReason(kUploadFailedText, reason));
  return ok;
}

bool NetRestore(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
                const std::string& listedName, NetRestoreInfo* info) {
  TempFilesGuard temp(io);
  const std::string c = TrimBlanks(code);
  const std::string n = TrimBlanks(listedName);
  if (io.TermFolder.empty()) {
    ui.ShowWarning("Açık dönem yok: geri yükleme yapılamaz.");
    return false;
  }
  if (!ui.HoldDataRoot(LockUse::None)) return false;
  const std::string key = FindListedKey(io, client, ui, c, n);
  if (key.empty()) return false;
  const std::string shown = key.substr(c.size() + 1);
  if (!ui.AskWarning(RestoreQuestion(shown))) return false;

  const fs::path sealed = io.TermFolder / kNetTempSealed;
  if (!ui.Transfer(client, "Yedek sunucudan indiriliyor...",
                   [&] { return client.DownloadFile(key, sealed, kMaxNetBackupBytes); })) {
    ui.ShowWarning(client.LastErrorText());
    return false;
  }
  NetRestoreInfo done;
  fs::path archive = sealed;
  if (!IsSealedFile(sealed)) {
    // Backups sent before sealing are plain archives. Once the school has a passphrase, a plain
    // object may be anyone's who can write to the bucket: taken only when accepted knowingly.
    if (HasPassphraseVerifier(io.DataRoot) && !ui.AcceptUnprotected(UnsealedQuestion(shown))) return false;
  } else {
    Secret pass;
    if (!ui.Passphrase(false, pass.text) || pass.text.empty()) {
      ui.ShowWarning(kNoPassphraseText);
      return false;
    }
    archive = io.TermFolder / kNetTempZip;
    // Authenticated whole before anything is unpacked.
    std::string reason;
    std::optional<SealLabel> label;
    const bool opened = ui.Transfer(client, "Yedek açılıyor...", [&] {
      try {
        label = OpenSealedFile(sealed, archive, pass.text);
        return true;
      } catch (const std::exception& e) {
        reason = e.what();
        return false;
      }
    });
    if (!opened) {
      ui.ForgetPassphrase();
      ui.ShowWarning(reason);
      return false;
    }
    if (!label) {
      if (!ui.AcceptUnprotected(UnlabelledQuestion(shown))) return false;
    } else {
      const SysTime when{std::chrono::seconds(label->SealedAt)};
      // A sealed backup of this school, but copied here from another name (an older one over
      // a newer), or another school's: never restored in place of the one asked for.
      if (label->InstitutionCode != c || label->Name != shown) {
        WriteLog(kNetLogClass, "NetRestore", key + ": " + label->InstitutionCode + "/" + label->Name + " yedeği");
        ui.ShowWarning(MisplacedText(key, label->InstitutionCode + "/" + label->Name, when));
        return false;
      }
      done.SealedAt = when;
    }
  }
  // The one restore of the program: the archive is read whole and checked, another school
  // year is asked about, and the current files are kept before they are replaced. A damaged
  // or foreign file changes none of the term's files.
  if (!ui.HoldDataRoot(LockUse::Exclusive)) return false;
  try {
    try {
      done.Kept = RestoreTermKeepingCurrent(io, archive, PreRestoreBackupNameNow());
    } catch (const OtherYearError& e) {
      if (!ui.AskOtherYear(e.what())) return false;
      done.Kept = RestoreTermKeepingCurrent(io, archive, PreRestoreBackupNameNow(), true);
    }
    if (info) *info = done;
    return true;
  } catch (const ArchiveError& e) {
    WriteLog(kNetLogClass, "NetRestore", e.what());
    ui.ShowWarning(kDamagedDownloadText);
  } catch (const std::exception& e) {
    ui.ShowWarning(e.what());
  }
  return false;
}

bool NetDelete(const TIOObj& io, TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code,
               const std::string& listedName) {
  const std::string c = TrimBlanks(code);
  const std::string n = TrimBlanks(listedName);
  if (!ui.HoldDataRoot(LockUse::None)) return false;
  const std::string key = FindListedKey(io, client, ui, c, n);
  if (key.empty()) return false;
  if (!ui.AskWarning(DeleteQuestion(key.substr(c.size() + 1)))) return false;
  const bool ok = ui.Transfer(client, "Yedek sunucudan siliniyor...", [&] { return client.RemoteDeleteFile(key); });
  ui.ShowWarning(ok ? std::string(kDeletedText) : WithReason(kDeleteFailedText, client.FaCloudRespInfo().StatusMessage));
  return ok;
}

NetListResult TAWS3ClientNetBackup::ListBackups(const std::string& institutionCode) {
  NetListResult r;
  std::vector<S3Object> objects;
  const std::string folder = institutionCode + "/";
  ListObjects(folder, objects, "ListFiles");
  r.RequestOk = ListRequestOk();
  if (!r.RequestOk) r.Error = FaCloudRespInfo().StatusMessage;
  int no = 0;
  for (const S3Object& o : objects) {
    NetRow row;
    row.No = ++no;
    row.Name = o.Key.substr(std::min(folder.size(), o.Key.size()));
    row.When = o.LastModified;
    row.Time = " " + FormatObjectTime(o.LastModified);
    r.Rows.push_back(std::move(row));
  }
  return r;
}

NetListResult NetList(TAWS3ClientNetBackup& client, NetBackupUi& ui, const std::string& code) {
  NetListResult r;
  const std::string c = TrimBlanks(code);
  if (!ValidInstitutionCode(c)) {
    r.Error = c.empty() ? kNeedCodeText : kCodeDigitsText;
    return r;
  }
  ui.HoldDataRoot(LockUse::None);
  ui.Transfer(client, "Sunucudaki yedekler listeleniyor...", [&] {
    r = client.ListBackups(c);
    return r.RequestOk;
  });
  return r;
}

void SortNetRows(std::vector<NetRow>& rows, int column, bool ascending) {
  const auto less = [column](const NetRow& a, const NetRow& b) {
    switch (column) {
      case 0: return a.No < b.No;
      case 1: return TurkishUpper(a.Name) < TurkishUpper(b.Name);
      default: return a.When < b.When;
    }
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const NetRow& a, const NetRow& b) { return ascending ? less(a, b) : less(b, a); });
}

}  // namespace dersova
