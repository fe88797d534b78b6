#pragma once
// XXH3-128 digests of the archives' content and of their segments. They tell the program's
// own faults (an encoder, a cache, a disk) from a faithful copy, which no one chooses, so they
// need to keep up with memory, not to resist a forger.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace dersova {

using Digest = std::array<unsigned char, 16>;

Digest Digest128(const void* data, size_t size);
// Of the parts one after another, as a 16-byte string (a map key).
std::string Digest128(std::initializer_list<std::string_view> parts);

// A hash of a content of any length: the Digest128 of each piece of kPiece bytes (the last
// may be shorter), then the length. Pieces can thus be hashed by several threads (AddPiece)
// and the same content streamed in any cuts (Add) gives the same hash.
class ContentHash {
 public:
  static constexpr size_t kPiece = 1 << 20;
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;
  void Add(const void* data, size_t size);
  // The digest of the next whole piece (or of the last, shorter one), hashed elsewhere;
  // only where a piece begins. size 0 adds nothing.
  void AddPiece(const Digest& digest, size_t size);
  Digest Final();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dersova
