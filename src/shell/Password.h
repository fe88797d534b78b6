#pragma once
// The user password. It is kept as a salted Argon2id hash in unused bytes of the
// global record; the old plain field stays empty. A plain password found in an old
// global.prg still signs in and is replaced by the hash at that sign-in.
#include <string>
#include <string_view>

#include "store/Records.h"
#include "store/TermStore.h"

namespace dersova {

constexpr int kPasswordMaxChars = 6;

// True when a password is set (hashed or plain).
bool HasPassword(const GlobalRecord& g);
// True when no password is set or the typed text is the password.
bool PasswordMatches(const GlobalRecord& g, std::string_view typed);
// Stores text as the password (an empty text removes it); memory only.
void StorePassword(GlobalRecord& g, std::string_view text);
// StorePassword, then global.prg is written.
void SetPassword(TIOObj& io, std::string_view text);
// After a successful sign-in: a plain password that matched is replaced by its hash.
// True when the record changed.
bool ConvertPlainPassword(GlobalRecord& g, std::string_view typed);
// Sign-in after the password dialog closed with OK: converts an old plain password,
// sets SessionOpen and writes global.prg.
void SignIn(TIOObj& io, std::string_view typed);

// "ŞİFRE DEĞİŞTİR": "Tamam" is enabled exactly when both fields hold the same text.
inline bool PasswordChangeAllowed(std::string_view a, std::string_view b) { return a == b; }

}  // namespace dersova
