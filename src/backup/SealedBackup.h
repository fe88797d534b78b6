#pragma once
// A net backup sealed on the school's machine before it leaves it: the archive is
// encrypted and authenticated with a key derived from the school's backup passphrase
// (Argon2id, random salt; XChaCha20-Poly1305 secretstream in 64 KiB chunks). The
// bucket holds only the sealed file; opening checks every chunk and the end mark, so a
// wrong passphrase or a changed, cut or lengthened file opens to nothing.
//
// Layout (little-endian): "DERSOVA\x1a" | version 2 | 3 zero bytes | Argon2id passes
// (u32) | memory in KiB (u32) | salt (16) | secretstream header (24) | the label: seal
// time (i64, seconds since 1970 UTC), institution code (u8 length, bytes), backup name
// (u16 length, bytes) | chunks of 64 KiB + 17 bytes, the last one shorter and marked
// final. Every byte before the chunks is the first chunk's additional data, so the label
// is authenticated with the content. Version 1 (written before labels) has no label.
//
// Plaintext chunks, the key and the secretstream state live in one block that is wiped
// however sealing or opening ends.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

// Opening failed: wrong passphrase, or the file was changed, cut or is not one of ours.
class SealError : public IoError {
 public:
  using IoError::IoError;
};

inline constexpr size_t kMinPassphraseChars = 8;

// The file starts with the sealed backup's mark (backups made before sealing do not).
bool IsSealedFile(const fs::path& file);
// The Argon2id work of the key, kept in the sealed file's header. The default is
// libsodium's "moderate" strength for data kept off-site, and also the most a file may
// ask of the reader: a header asking for more is refused before any work is done.
struct SealCost {
  std::uint32_t Ops = 3;                 // crypto_pwhash_OPSLIMIT_MODERATE
  std::uint32_t MemKiB = 256 * 1024;     // crypto_pwhash_MEMLIMIT_MODERATE
};
// Where and when a backup was sealed: the school's folder and the backup's name in the
// bucket. Sealed with the content, so a backup copied under another name or into another
// school's folder is recognised when it is opened.
struct SealLabel {
  std::string InstitutionCode;   // at most 255 bytes
  std::string Name;              // the listed name "<YY>_fr2x_<name>", at most 1024 bytes
  std::int64_t SealedAt = 0;     // seconds since 1970 (UTC)
};
// Seals plain into sealed (written beside and renamed). Throws IoError.
void SealFile(const fs::path& plain, const fs::path& sealed, std::string_view passphrase, const SealLabel& label,
              SealCost cost = {});
// Opens sealed into plain (written beside and renamed only when every chunk and the end
// checked) and returns its label; none for a file sealed before labels. Throws SealError
// when it does not open, IoError on a file error.
std::optional<SealLabel> OpenSealedFile(const fs::path& sealed, const fs::path& plain, std::string_view passphrase);

// The school's passphrase is never stored; a salted slow hash of it is (the verifier),
// so that a mistyped passphrase is caught before a backup nobody can open is uploaded.
// The verifier costs a guess as much as the seal does; one made at a lower cost is made
// again at the seal's when the passphrase next matches.
fs::path PassphraseVerifierFile(const fs::path& dataRoot);
bool HasPassphraseVerifier(const fs::path& dataRoot);
bool PassphraseMatches(const fs::path& dataRoot, std::string_view passphrase);
void StorePassphraseVerifier(const fs::path& dataRoot, std::string_view passphrase);

}  // namespace dersova
