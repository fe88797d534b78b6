/*
 * Hashes bytes with XXH3's 128-bit hash and stores each digest in the library's canonical
 * (big-endian) byte form. ContentHash splits its input into kPiece-sized pieces and hashes each
 * piece on its own. It feeds each piece's digest into an outer state, and Final adds the total
 * length last. AddPiece lets a caller give the digest of a whole piece instead of its bytes. Only
 * a piece shorter than kPiece may end the content, and nothing may follow it.
 */
#include "archive/Digest.h"

#include <xxhash.h>
#if defined(__x86_64__)
#include <xxh_x86dispatch.h>  // the library's AVX2/AVX-512 paths, chosen at run time
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace dersova {

namespace {
Digest Canonical(XXH128_hash_t h) {
  XXH128_canonical_t c;
  XXH128_canonicalFromHash(&c, h);
  Digest out{};
  std::memcpy(out.data(), c.digest, out.size());
  return out;
}

XXH3_state_t* NewState() {
  XXH3_state_t* st = XXH3_createState();
  // A failed reset also ends in bad_alloc, after the state is freed.
  if (!st || XXH3_128bits_reset(st) != XXH_OK) {
    XXH3_freeState(st);
    throw std::bad_alloc();
  }
  return st;
}
}  // namespace

Digest Digest128(const void* data, size_t size) { return Canonical(XXH3_128bits(data, size)); }

// Parts are hashed as one stream, so {"ab","c"} and {"a","bc"} give the same digest.
std::string Digest128(std::initializer_list<std::string_view> parts) {
  XXH3_state_t* st = NewState();
  for (std::string_view p : parts) XXH3_128bits_update(st, p.data(), p.size());
  const Digest d = Canonical(XXH3_128bits_digest(st));
  XXH3_freeState(st);
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

struct ContentHash::State {
  XXH3_state_t* outer = nullptr;
  XXH3_state_t* piece = nullptr;
  size_t inPiece = 0;
  uint64_t total = 0;
  bool ended = false;  // a shorter piece came: nothing may follow it
  ~State() {
    XXH3_freeState(outer);
    XXH3_freeState(piece);
  }
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {
  state_->outer = NewState();
  state_->piece = NewState();
}

ContentHash::~ContentHash() = default;

void ContentHash::Add(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  State& s = *state_;
  // An AddPiece shorter than kPiece marked the end. An empty Add is still allowed.
  if (s.ended && size > 0) throw std::logic_error("ContentHash::Add after the last piece");
  while (size > 0) {
    const size_t n = std::min(size, kPiece - s.inPiece);
    XXH3_128bits_update(s.piece, p, n);
    s.inPiece += n;
    s.total += n;
    p += n;
    size -= n;
    // A full piece is folded into the outer hash, and the next piece starts fresh.
    if (s.inPiece == kPiece) {
      const Digest d = Canonical(XXH3_128bits_digest(s.piece));
      XXH3_128bits_update(s.outer, d.data(), d.size());
      XXH3_128bits_reset(s.piece);
      s.inPiece = 0;
    }
  }
}

void ContentHash::AddPiece(const Digest& digest, size_t size) {
  if (size == 0) return;
  State& s = *state_;
  // Allowed only between whole pieces: a partial Add or an earlier short piece refuses it.
  if (s.inPiece != 0 || s.ended || size > kPiece) throw std::logic_error("ContentHash::AddPiece off a piece boundary");
  XXH3_128bits_update(s.outer, digest.data(), digest.size());
  s.total += size;
  s.ended = size < kPiece;
}

Digest ContentHash::Final() {
  State& s = *state_;
  // A trailing partial piece is folded in the same way a full one is.
  if (s.inPiece > 0) {
    const Digest d = Canonical(XXH3_128bits_digest(s.piece));
    XXH3_128bits_update(s.outer, d.data(), d.size());
  }
  // The byte count goes in last as the integer's raw bytes.
  const uint64_t total = s.total;
  XXH3_128bits_update(s.outer, &total, sizeof total);
  return Canonical(XXH3_128bits_digest(s.outer));
}

}  // namespace dersova
