#pragma once
// What the main window does each time it becomes active, and when it closes. The
// dialogs it may need are asked for through ActivationUi, so the sequence runs and
// is tested without a window.
#include <filesystem>
#include <optional>
#include <string>

#include "shell/ShellHooks.h"
#include "store/TermStore.h"

namespace dersova {

inline constexpr const char* kNewYearWarning =
    "Programlar bölümünden yeni dönem açınız. Program Kopyalayı kullanarak önceki dönemdeki "
    "bilgilerinizi yeni döneme aktarabilirsiniz.";

class ActivationUi {
 public:
  virtual ~ActivationUi() = default;
  virtual void SetBusy(bool busy) = 0;
  virtual void ShowInformation(const std::string& text) = 0;  // "UYARI" with "Tamam" only
  virtual void ShowTitle(const std::string& title) = 0;
  // The window's own title (what the task bar shows), after the term was loaded.
  virtual void ShowWindowTitle(const std::string&) {}
  virtual bool AskSettings() = 0;  // "AYARLAR"; true when it closed with OK
  // "KULLANICI ŞİFRESİ"; the typed text when it closed with OK.
  virtual std::optional<std::string> AskPassword() = 0;
};

inline constexpr const char* kPagesLostNote =
    "Bir veri dosyası program açıkken başka bir yerden kısaltıldı ya da okunamaz oldu. Bellekte kaydedilmemiş "
    "değişiklikler varsa kayboldu; dönem dosyalardan yeniden okunuyor.";

struct ShellState {
  bool glsv = false;  // an activation ran: closing clears the session mark
  bool signedIn = false;  // the password was given in this run
  unsigned long pagesLostSeen = 0;  // lost mapped pages the user was told of
};

enum class ActivationResult { Ready, CloseProgram };

// No term exists for the school year of today.
bool NewSchoolYearMissing(const TIOObj& io, int today);
// The title line: the open term with a space on each side.
std::string TermTitleText(const TIOObj& io);
// The window's title, so that two windows side by side are told apart: "Dersova", the
// school's name line ("Okul Adı", the last heading line typed), the open school year,
// and the drive root when it is not the home folder.
std::string WindowTitleText(const TIOObj& io, const std::filesystem::path& home);

// Reloads the term from disk unless it is unchanged (TermUnchanged) and walks the sign-in
// steps; a page of the term's files lost under the window is told first. Errors of the store
// propagate (the application's error handler shows them); the busy cursor is
// restored in every case.
ActivationResult RunActivation(TIOObj& io, ShellState& state, int today, ActivationUi& ui,
                               const ShellHooks& hooks);

// Saves, clears the session mark after a sign-in and writes the daily backup.
// False when a step failed: the caller then ends the process at once.
bool RunClosing(TIOObj& io, const ShellState& state, const ShellHooks& hooks) noexcept;

}  // namespace dersova
