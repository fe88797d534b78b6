/*
 * Keeps the user password as an Argon2id hash in a spare byte area of the global record, beside an
 * older plain-text password field. A HashSlot counts as present only when it starts with kMagic.
 * Checks use the slot first and fall back to the plain field, and StorePassword always wipes the
 * plain field. SignIn turns a matching plain password into a hash before marking the session open
 * and saving.
 */
#include "shell/Password.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace dersova {

namespace {

// Layout inside GlobalRecord::unused48 (61 bytes).
constexpr char kMagic[4] = {'D', 'P', 'H', '1'};
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr size_t kHashBytes = 32;
// Copied bytewise into the record, so this layout is the stored format. Each slot carries its own
// cost parameters and salt.
struct HashSlot {
  char magic[4];
  std::uint32_t opsLimit;
  std::uint32_t memKiB;
  unsigned char salt[kSaltBytes];
  unsigned char hash[kHashBytes];
};
static_assert(sizeof(HashSlot) <= sizeof(GlobalRecord::unused48));

// One check stays well under 50 ms: the sign-in dialog checks on every keystroke.
constexpr std::uint32_t kOpsLimit = 3;
constexpr std::uint32_t kMemKiB = 12 * 1024;

void EnsureSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// Only the magic bytes decide whether the slot holds a hash.
bool ReadSlot(const GlobalRecord& g, HashSlot& s) {
  std::memcpy(&s, g.unused48, sizeof s);
  return std::memcmp(s.magic, kMagic, sizeof kMagic) == 0;
}

bool Derive(std::string_view text, const HashSlot& s, unsigned char* out) {
  return crypto_pwhash(out, kHashBytes, text.data(), text.size(), s.salt, s.opsLimit,
                       static_cast<size_t>(s.memKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

void ClearPlain(GlobalRecord& g) {
  sodium_memzero(&g.UserPassword, sizeof g.UserPassword);
}

}  // namespace

bool HasPassword(const GlobalRecord& g) {
  HashSlot s;
  return ReadSlot(g, s) || !g.UserPassword.Empty();
}

bool PasswordMatches(const GlobalRecord& g, std::string_view typed) {
  HashSlot s;
  if (ReadSlot(g, s)) {
    if (typed.empty()) return false;  // a set password is never empty
    // Parameters from a damaged file must not make one check run for minutes.
    if (s.opsLimit < crypto_pwhash_OPSLIMIT_MIN || s.opsLimit > 10 || s.memKiB < 8 || s.memKiB > 256 * 1024)
      return false;
    EnsureSodium();
    unsigned char h[kHashBytes];
    if (!Derive(typed, s, h)) return false;
    const bool ok = sodium_memcmp(h, s.hash, kHashBytes) == 0;
    sodium_memzero(h, sizeof h);
    return ok;
  }
  // With no slot and no plain password, any typed text matches, even empty text.
  if (g.UserPassword.Empty()) return true;
  return g.UserPassword.Get() == typed;
}

void StorePassword(GlobalRecord& g, std::string_view text) {
  ClearPlain(g);
  // Empty text wipes the slot, which together with the cleared plain field removes the password.
  if (text.empty()) {
    sodium_memzero(g.unused48, sizeof(HashSlot));
    return;
  }
  EnsureSodium();
  HashSlot s{};
  std::memcpy(s.magic, kMagic, sizeof kMagic);
  s.opsLimit = kOpsLimit;
  s.memKiB = kMemKiB;
  randombytes_buf(s.salt, sizeof s.salt);
  if (!Derive(text, s, s.hash)) throw std::runtime_error("password hash could not be computed (out of memory)");
  std::memcpy(g.unused48, &s, sizeof s);
  sodium_memzero(&s, sizeof s);
}

void SetPassword(TIOObj& io, std::string_view text) {
  StorePassword(io.GlobalData, text);
  io.SaveGlobal();
}

bool ConvertPlainPassword(GlobalRecord& g, std::string_view typed) {
  HashSlot s;
  // Converts only when no hash exists and the plain password equals the typed text.
  if (ReadSlot(g, s) || g.UserPassword.Empty()) return false;
  if (g.UserPassword.Get() != typed) return false;
  StorePassword(g, typed);
  return true;
}

void SignIn(TIOObj& io, std::string_view typed) {
  // The result is ignored, so the session is marked open and saved either way.
  ConvertPlainPassword(io.GlobalData, typed);
  io.GlobalData.SessionOpen = 1;
  io.SaveGlobal();
}

}  // namespace dersova
