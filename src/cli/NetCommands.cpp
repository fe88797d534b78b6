// net-backup, net-list, net-restore, net-delete: the net backup of the window, for cron.
// Where the window would ask, these refuse unless --yes is given; the backup passphrase
// comes from DERSOVA_BACKUP_PASSPHRASE, and without it nothing is sent or opened. A backup
// the school's seal does not vouch for is restored only with --allow-unsealed.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "backup/Backup.h"
#include "backup/NetBackup.h"
#include "cli/CommandLock.h"
#include "cli/Commands.h"

namespace dersova::cli {

namespace {

// As every command's error line begins.
constexpr const char* kCliErrorPrefix = "HATA: ";

// Collects the messages; a question is answered by --yes alone.
class CliNetUi : public NetBackupUi {
 public:
  CliNetUi(bool yes, bool otherYear, bool allowUnsealed)
      : yes_(yes), otherYear_(otherYear), allowUnsealed_(allowUnsealed) {}
  void ShowWarning(const std::string& text) override { messages_.push_back({text}); }
  bool AskWarning(const std::string& text) override {
    if (!yes_) messages_.push_back({text + "\nOnaylamak için komutu --yes ile çalıştırın.", true});
    return yes_;
  }
  bool Transfer(TAWS3Client&, const std::string&, const std::function<bool()>& work) override { return work(); }
  bool AskOtherYear(const std::string& text) override {
    if (!otherYear_)
      messages_.push_back(
          {text + "\nBaşka bir yılın yedeğini geri yüklemek için komutu --other-year ile verin.", true});
    return otherYear_;
  }
  bool AcceptUnprotected(const std::string& text) override {
    if (!allowUnsealed_)
      messages_.push_back(
          {text + "\nKorunmayan bir yedeği bilerek geri yüklemek için komutu --allow-unsealed ile verin.", true});
    return allowUnsealed_;
  }
  // From the environment only (cron): the settings file would hold it in the clear.
  bool Passphrase(bool, std::string& out) override {
    const char* p = std::getenv("DERSOVA_BACKUP_PASSPHRASE");
    if (!p || !*p) return false;
    out = p;
    return true;
  }
  // The command's lock: let go while it only talks to the server (a slow one would keep the
  // window and every writer out), taken again to read or to restore.
  bool HoldDataRoot(LockUse use) override {
    CommandLock* lock = RunningCommandLock();
    if (!lock || lock->Hold(use)) return true;
    messages_.push_back({lock->Refusal()});
    return false;
  }
  // Messages of a failure carry the command line's one error prefix (the window's
  // "Hata: " becomes it); questions and reports carry none.
  void Print(std::FILE* to, bool failed) const {
    for (const auto& m : messages_) {
      if (!failed || m.asked) {
        std::fprintf(to, "%s\n", m.text.c_str());
        continue;
      }
      const std::string_view window = TAWS3Client::kErrorPrefix;
      const std::string text = m.text.rfind(window, 0) == 0 ? m.text.substr(window.size()) : m.text;
      std::fprintf(to, "%s%s\n", kCliErrorPrefix, text.c_str());
    }
  }

 private:
  struct Message {
    std::string text;
    bool asked = false;
  };
  bool yes_, otherYear_, allowUnsealed_;
  std::vector<Message> messages_;
};

int NetCommand(TIOObj& io, const Args& args, std::ostream& out) {
  const bool listing = args[0] == "net-list";
  const ParsedArgs p = listing                      ? ParseArgs(args, 0, 0, {}, {})
                       : args[0] == "net-restore" ? ParseArgs(args, 1, 1, {}, {"--yes", "--other-year", "--allow-unsealed"})
                                                  : ParseArgs(args, 1, 1, {}, {"--yes"});
  if (!p.ok || (!listing && p.positional[0].empty())) return UsageOf(args[0]);
  const S3Settings settings = NetBackupS3Settings();
  if (!settings.HasCredentials()) {
    std::fprintf(stderr, "%s%s\n", kCliErrorPrefix, NoCloudSettingsReason().c_str());
    return 1;
  }
  io.OpenTerm();
  TAWS3ClientNetBackup client(settings);
  CliNetUi ui(p.Has("--yes"), p.Has("--other-year"), p.Has("--allow-unsealed"));
  const std::string code = io.InstitutionCode();

  if (listing) {
    const NetListResult r = NetList(client, ui, code);
    if (!r.RequestOk) {
      std::fprintf(stderr, "%s%s\n", kCliErrorPrefix, r.Error.c_str());
      return 1;
    }
    out << "[";
    for (size_t i = 0; i < r.Rows.size(); ++i)
      out << (i ? ",\n  " : "\n  ") << "{\"name\": " << JsonString(r.Rows[i].Name)
          << ", \"time\": " << JsonString(IsoTime(r.Rows[i].When)) << "}";
    out << (r.Rows.empty() ? "]\n" : "\n]\n");
    return 0;
  }

  const std::string& name = p.positional[0];
  bool ok = false;
  if (args[0] == "net-backup") {
    ok = NetBackup(io, client, ui, code, name);
    if (ok) Say() << "Yedek sunucuya yüklendi: " << NetBackupKey(TrimBlanks(code), io.EduYear(), TrimBlanks(name)) << "\n";
  } else if (args[0] == "net-restore") {
    NetRestoreInfo done;
    ok = NetRestore(io, client, ui, code, name, &done);
    if (ok) {
      Say() << kRestoredText << "\n";
      if (done.SealedAt) Say() << SealedAtText(*done.SealedAt) << "\n";
      Say() << KeptBeforeRestoreText(done.Kept) << "\n";
    }
  } else {
    ok = NetDelete(io, client, ui, code, name);
  }
  if (ok) {
    if (!Quiet()) ui.Print(stderr, false);
    return 0;
  }
  ui.Print(stderr, true);
  return 1;
}

const Registrar kNetBackup({"net-backup", "AD [--yes]",
                            "açık dönemin verilerini DERSOVA_BACKUP_PASSPHRASE parolasıyla şifreleyip AD adıyla bulut "
                            "sunucusuna yedekler (aynı adlı yedek varsa --yes ister)",
                            false, NetCommand, true});
const Registrar kNetList({"net-list", "", "kurumun bulut sunucusundaki yedeklerini JSON olarak listeler", false,
                          NetCommand});
const Registrar kNetRestore({"net-restore", "AD --yes [--other-year] [--allow-unsealed]",
                             "net-list'teki (ya da net-backup'a verilen) AD adlı yedeği sunucudan indirip açık döneme "
                             "geri yükler; başka bir adla ya da başka bir okul için şifrelenmiş bir yedeği reddeder, "
                             "okulun parolası varken şifresiz ya da eski sürümle şifrelenmiş bir yedeği yalnızca "
                             "--allow-unsealed ile alır",
                             true, NetCommand});
const Registrar kNetDelete({"net-delete", "AD --yes",
                            "net-list'teki (ya da net-backup'a verilen) AD adlı yedeği sunucudan siler", false,
                            NetCommand, true});

}  // namespace

}  // namespace dersova::cli
