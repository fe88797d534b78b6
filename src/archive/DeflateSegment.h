#pragma once
// A deflate encoder made for the term's files: records that are mostly zero bytes with a
// few values repeating at fixed strides. zlib at level 9 finds the long matches of such
// data only by walking thousands of candidates per position (every zero has the same
// hash); here a position is hashed by what follows it once its zero run is skipped (the
// run's length and the next non-zero bytes with the gaps between them), so the few
// candidates in a chain already share a long prefix. The output is plain deflate, which
// any inflater reads.
#include <cstddef>
#include <cstdint>
#include <string>

namespace dersova {

// Appends the deflate blocks of data[dictSize..size) to out; matches may reach back into
// data[0..dictSize) (at most 32 KB of it is used). Not last: ends on a byte boundary with
// an empty stored block (as Z_SYNC_FLUSH), so another segment can follow directly. Last:
// the final block, padded to a byte.
void DeflateSegment(const unsigned char* data, size_t dictSize, size_t size, bool last, std::string& out);

// The code lengths the encoder gives freq[0..n): at most limit bits each, and a complete
// code (a single used symbol gets a partner: some inflaters refuse an incomplete code).
void HuffmanLengths(const uint32_t* freq, int n, int limit, uint8_t* len);

}  // namespace dersova
