/*
 * Writes a sealed file in the version-1 layout, so that the tests have one to read. A 60-byte
 * header holds the mark, the version byte 1, the Argon2id passes and memory as little-endian
 * 32-bit values at 12 and 16, a 16-byte random salt at 20 and the secretstream header at 36. After
 * it comes the plain text, pushed in 64 KiB chunks. Only the first chunk carries the whole header
 * as additional data, and the last chunk carries the final tag.
 */
#pragma once
// A sealed backup as the version before labels wrote it (version 1: no institution code,
// name or time in the header), so that the tests can read one.
#include <sodium.h>

#include <string>

#include "backup/SealedBackup.h"
#include "store/FileIo.h"

namespace dersova::testing {

inline void SealVersion1(const std::string& plain, const std::filesystem::path& sealed, const std::string& pass,
                         SealCost cost) {
  std::string out(60, '\0');
  auto* h = reinterpret_cast<unsigned char*>(out.data());
  const char mark[8] = {'D', 'E', 'R', 'S', 'O', 'V', 'A', '\x1a'};
  std::copy(mark, mark + 8, out.begin());
  h[8] = 1;
  for (int i = 0; i < 4; ++i) {
    h[12 + i] = static_cast<unsigned char>(cost.Ops >> (8 * i));
    h[16 + i] = static_cast<unsigned char>(cost.MemKiB >> (8 * i));
  }
  randombytes_buf(h + 20, 16);
  unsigned char key[crypto_secretstream_xchacha20poly1305_KEYBYTES];
  // MemKiB is widened to size_t before the multiply, so a large KiB count cannot wrap in 32 bits;
  // 8 KiB becomes 8192 bytes.
  if (crypto_pwhash(key, sizeof key, pass.data(), pass.size(), h + 20, cost.Ops, size_t{cost.MemKiB} * 1024,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("crypto_pwhash");
  crypto_secretstream_xchacha20poly1305_state st;
  crypto_secretstream_xchacha20poly1305_init_push(&st, h + 36, key);
  // The copy is taken after init_push has filled bytes 36 to 59, so the bound header includes the
  // stream header.
  const std::string header = out;
  const size_t chunk = 64 * 1024;
  for (size_t at = 0;; at += chunk) {
    // The subtraction cannot underflow, because the loop stops at the chunk marked last. Empty
    // input gives one chunk of just the 17-byte tag, and 65537 bytes give chunks of 65536 and 1.
    const size_t len = std::min(chunk, plain.size() - at);
    const bool last = at + len >= plain.size();
    std::string sealedChunk(len + crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
    crypto_secretstream_xchacha20poly1305_push(
        &st, reinterpret_cast<unsigned char*>(sealedChunk.data()), nullptr,
        reinterpret_cast<const unsigned char*>(plain.data() + at), len,
        at == 0 ? reinterpret_cast<const unsigned char*>(header.data()) : nullptr, at == 0 ? header.size() : 0,
        last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    out += sealedChunk;
    if (last) break;
  }
  WriteFileAtomic(sealed, out);
}

}  // namespace dersova::testing
