#include "archive/DeflateSegment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dersova {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr size_t kWindow = 32768;
constexpr int kHashBits = 17;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Candidates tried per position: the run key's chain is short because its candidates
// already agree on a long prefix; the plain three-byte chain is the fallback for bytes
// that key did not see before.
constexpr int kRunChain = 24;
constexpr int kByteChain = 8;
// Symbols per block: a new block adapts its codes to the part of the records it covers.
constexpr size_t kBlockSymbols = 1 << 14;

struct LengthTables {
  uint8_t lenCode[kMaxMatch + 1];  // match length -> index of its length code (symbol 257 + index)
  uint8_t distCode[kWindow + 1];   // distance -> distance code
  LengthTables() {
    for (int c = 0; c < 29; ++c)
      for (int l = kLenBase[c]; l < (c == 28 ? 259 : kLenBase[c + 1]); ++l) lenCode[l] = static_cast<uint8_t>(c);
    for (int c = 0; c < 30; ++c)
      for (int d = kDistBase[c]; d < (c == 29 ? 32769 : kDistBase[c + 1]); ++d) distCode[d] = static_cast<uint8_t>(c);
  }
  static constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr uint16_t kDistBase[30] = {1,   2,   3,    4,    5,    7,    9,    13,    17,    25,
                                             33,  49,  65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
};

const LengthTables& Tables() {
  static const LengthTables t;
  return t;
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // count <= 32
  void Put(uint32_t bits, int count) {
    acc_ |= static_cast<uint64_t>(bits) << n_;
    n_ += count;
    if (n_ >= 32) {  // four bytes at a time
      const char bytes[4] = {static_cast<char>(acc_), static_cast<char>(acc_ >> 8), static_cast<char>(acc_ >> 16),
                             static_cast<char>(acc_ >> 24)};
      out_.append(bytes, 4);
      acc_ >>= 32;
      n_ -= 32;
    }
  }
  void Align() {
    for (; n_ > 0; n_ -= 8) {
      out_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
    }
    acc_ = 0;
    n_ = 0;
  }

 private:
  std::string& out_;
  uint64_t acc_ = 0;
  int n_ = 0;
};

}  // namespace

void HuffmanLengths(const uint32_t* freq, int n, int limit, uint8_t* len) {
  std::vector<uint32_t> f(freq, freq + n);
  for (;;) {
    std::fill(len, len + n, 0);
    std::vector<int> used;
    for (int i = 0; i < n; ++i)
      if (f[i] > 0) used.push_back(i);
    if (used.empty()) return;
    if (used.size() == 1) {
      len[used[0]] = 1;
      len[used[0] == 0 ? 1 : 0] = 1;
      return;
    }
    struct Node {
      uint64_t weight;
      int left, right;
    };
    std::vector<Node> nodes;
    nodes.reserve(2 * used.size());
    using Item = std::pair<uint64_t, int>;  // weight, node; ties go to the older node
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (int s : used) {
      heap.emplace(f[s], static_cast<int>(nodes.size()));
      nodes.push_back({f[s], -1, s});
    }
    while (heap.size() > 1) {
      const Item a = heap.top();
      heap.pop();
      const Item b = heap.top();
      heap.pop();
      heap.emplace(a.first + b.first, static_cast<int>(nodes.size()));
      nodes.push_back({a.first + b.first, a.second, b.second});
    }
    // Parents come after their children: depths top-down from the root, the last node.
    std::vector<int> depth(nodes.size(), 0);
    int deepest = 0;
    for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
      if (nodes[i].left < 0) {
        len[nodes[i].right] = static_cast<uint8_t>(std::min(depth[i], 255));
        deepest = std::max(deepest, depth[i]);
      } else {
        depth[nodes[i].left] = depth[i] + 1;
        depth[nodes[i].right] = depth[i] + 1;
      }
    }
    if (deepest <= limit) return;
    // Too deep: flatten the frequencies and build again.
    for (uint32_t& x : f)
      if (x > 0) x = (x >> 1) | 1;
  }
}

namespace {

uint32_t Reverse(uint32_t code, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) {
    r = (r << 1) | (code & 1);
    code >>= 1;
  }
  return r;
}

// Canonical codes, bit-reversed for the least-significant-bit-first stream.
void Codes(const uint8_t* len, int n, uint32_t* code) {
  int count[16] = {0};
  for (int i = 0; i < n; ++i) count[len[i]]++;
  count[0] = 0;
  uint32_t next[16] = {0};
  uint32_t c = 0;
  for (int bits = 1; bits < 16; ++bits) {
    c = (c + count[bits - 1]) << 1;
    next[bits] = c;
  }
  for (int i = 0; i < n; ++i) code[i] = len[i] ? Reverse(next[len[i]]++, len[i]) : 0;
}

struct Symbol {
  uint16_t litOrLength;  // a literal byte when dist is 0
  uint16_t dist;
};

// The run-length form of a code length list (symbols 16, 17, 18 with their extra bits).
void RunLengths(const uint8_t* len, int n, std::vector<std::pair<uint8_t, uint8_t>>& out) {
  for (int i = 0; i < n;) {
    const uint8_t v = len[i];
    int run = 1;
    while (i + run < n && len[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      while (run >= 11) {
        const int take = std::min(run, 138);
        out.emplace_back(18, take - 11);
        run -= take;
      }
      if (run >= 3) {
        out.emplace_back(17, run - 3);
        run = 0;
      }
      for (; run > 0; --run) out.emplace_back(0, 0);
    } else {
      out.emplace_back(v, 0);
      --run;
      while (run >= 3) {
        const int take = std::min(run, 6);
        out.emplace_back(16, take - 3);
        run -= take;
      }
      for (; run > 0; --run) out.emplace_back(v, 0);
    }
  }
}

void WriteBlock(BitWriter& bw, const Symbol* begin, const Symbol* end, bool final) {
  const LengthTables& t = Tables();
  uint32_t lf[286] = {0}, df[30] = {0};
  for (const Symbol& s : std::span<const Symbol>(begin, end)) {
    if (s.dist == 0) {
      lf[s.litOrLength]++;
    } else {
      lf[257 + t.lenCode[s.litOrLength]]++;
      df[t.distCode[s.dist]]++;
    }
  }
  lf[256] = 1;
  uint8_t ll[286], dl[30];
  HuffmanLengths(lf, 286, 15, ll);
  HuffmanLengths(df, 30, 15, dl);
  if (std::all_of(dl, dl + 30, [](uint8_t x) { return x == 0; })) dl[0] = dl[1] = 1;
  int hlit = 286;
  while (hlit > 257 && ll[hlit - 1] == 0) --hlit;
  int hdist = 30;
  while (hdist > 1 && dl[hdist - 1] == 0) --hdist;

  std::vector<std::pair<uint8_t, uint8_t>> runs;
  RunLengths(ll, hlit, runs);
  RunLengths(dl, hdist, runs);
  uint32_t cf[19] = {0};
  for (const auto& r : runs) cf[r.first]++;
  uint8_t cl[19];
  HuffmanLengths(cf, 19, 7, cl);
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int hclen = 19;
  while (hclen > 4 && cl[kOrder[hclen - 1]] == 0) --hclen;
  uint32_t cc[19], lc[286], dc[30];
  Codes(cl, 19, cc);
  Codes(ll, 286, lc);
  Codes(dl, 30, dc);

  bw.Put(final ? 1 : 0, 1);
  bw.Put(2, 2);  // dynamic codes
  bw.Put(static_cast<uint32_t>(hlit - 257), 5);
  bw.Put(static_cast<uint32_t>(hdist - 1), 5);
  bw.Put(static_cast<uint32_t>(hclen - 4), 4);
  for (int i = 0; i < hclen; ++i) bw.Put(cl[kOrder[i]], 3);
  for (const auto& [sym, extra] : runs) {
    bw.Put(cc[sym], cl[sym]);
    if (sym == 16) bw.Put(extra, 2);
    if (sym == 17) bw.Put(extra, 3);
    if (sym == 18) bw.Put(extra, 7);
  }
  for (const Symbol& s : std::span<const Symbol>(begin, end)) {
    if (s.dist == 0) {
      bw.Put(lc[s.litOrLength], ll[s.litOrLength]);
      continue;
    }
    const int c = t.lenCode[s.litOrLength];
    bw.Put(lc[257 + c], ll[257 + c]);
    if (LengthTables::kLenExtra[c]) bw.Put(s.litOrLength - LengthTables::kLenBase[c], LengthTables::kLenExtra[c]);
    const int d = t.distCode[s.dist];
    bw.Put(dc[d], dl[d]);
    if (LengthTables::kDistExtra[d]) bw.Put(s.dist - LengthTables::kDistBase[d], LengthTables::kDistExtra[d]);
  }
  bw.Put(lc[256], ll[256]);
}

uint32_t Mix(uint32_t h, uint32_t v) { return (h ^ v) * 0x9E3779B1u; }

// The per-thread working arrays, kept between segments: the non-zero bytes with their
// tokens and runs, the token groups and their pairs of group and run length by bucket
// (see Matcher::RunChain), and the chains kept per position.
struct Scratch {
  std::vector<uint32_t> nonZero, tokens, groupToken;
  std::vector<uint16_t> span;
  std::vector<int32_t> memberPrev, memberUp, groupHead, groupSpan, slots, pairHead, byteHead, bytePrev;
  std::vector<int32_t> runHead, runPrev;
  struct Pair {
    uint32_t group, run;
    int32_t next;
  };
  std::vector<Pair> pairs;
  std::vector<std::pair<int32_t, uint32_t>> streams;
  std::vector<Symbol> symbols;
};

class Matcher {
 public:
  Matcher(const unsigned char* b, size_t n, Scratch& s)
      : b_(b), n_(n), s_(s), nonZero_(s.nonZero), tokens_(s.tokens) {
    // The non-zero bytes' positions, eight bytes a step; n ends the list.
    nonZero_.resize(n + 1);
    uint32_t* nz = nonZero_.data();
    size_t count = 0, i = 0;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, b + i, 8);
      if (w == 0) continue;
      // The high bit of each non-zero byte (the word read little-endian: byte j is bits 8j..8j+7).
      for (uint64_t mask = (((w & kLow7) + kLow7) | w) & ~kLow7; mask != 0; mask &= mask - 1)
        nz[count++] = static_cast<uint32_t>(i + (__builtin_ctzll(mask) >> 3));
    }
    for (; i < n; ++i)
      if (b[i]) nz[count++] = static_cast<uint32_t>(i);
    count_ = count;
    nz[count] = static_cast<uint32_t>(n);
    // At each non-zero byte, the hash of it and the next three with their gaps: every
    // position of the zero run before it shares this part of its key.
    tokens_.resize(count);
    uint32_t* tk = tokens_.data();
    for (size_t k = 0; k < count; ++k)
      tk[k] = b[nz[k]] | static_cast<uint32_t>(std::min<size_t>(nz[k + 1] - nz[k] - 1, 259)) << 8;
    for (size_t k = 0; k < count; ++k)
      tk[k] = k + 4 <= count ? Mix(Mix(Mix(Mix(0x5bd1e995u, tk[k]), tk[k + 1]), tk[k + 2]), tk[k + 3]) : kNone;
    s.byteHead.assign(size_t{1} << kHashBits, -1);
    s.bytePrev.resize(n);
    byteHead_ = s.byteHead.data();
    bytePrev_ = s.bytePrev.data();
    if (count > n / 8) {  // text or binary: hardly a zero run to share
      PerPosition(0);
      return;
    }
    // How many positions before each non-zero byte have its run key: the zeros since the
    // previous one, at most 257.
    s.span.resize(count);
    for (size_t k = 0; k < count; ++k)
      s.span[k] = static_cast<uint16_t>(std::min<size_t>(nz[k] - (k ? nz[k - 1] + 1 : 0), kMaxMatch - 1));
    s.memberPrev.resize(count);
    s.memberUp.resize(count);
    s.groupToken.resize(count);
    s.groupHead.resize(count);
    s.groupSpan.resize(count);
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    s.slots.assign(slots, -1);
    slotMask_ = slots - 1;
    s.pairHead.assign(size_t{1} << kHashBits, -1);
    s.pairs.clear();
  }

  // Hash of the zero run at p (its length) and the four non-zero bytes after it with the
  // gaps between them; kNone inside a long run (distance 1 serves it) or near the end.
  uint32_t RunKey(size_t p) {
    const size_t k = NextNonZero(p), at = nonZero_[k];
    const size_t run = at - p;
    if (run >= kMaxMatch || at >= n_ || tokens_[k] == kNone) return kNone;
    return Mix(tokens_[k], static_cast<uint32_t>(run)) >> (32 - kHashBits);
  }
  uint32_t ByteKey(size_t p) const {
    if (p + 3 > n_) return kNone;
    if ((b_[p] | b_[p + 1] | b_[p + 2]) == 0) return kNone;  // zeros: distance 1
    return Mix(0, b_[p] | static_cast<uint32_t>(b_[p + 1]) << 8 | static_cast<uint32_t>(b_[p + 2]) << 16) >>
           (32 - kHashBits);
  }

  // The run key goes in only where the run chains are kept per position (PerPosition);
  // from the groups (RunChain) every position before p is in them already.
  void Insert(size_t p) {
    if (const uint32_t k = perPosition_ ? RunKey(p) : kNone; k != kNone) {
      runPrev_[p] = runHead_[k];
      runHead_[k] = static_cast<int32_t>(p);
    }
    InsertByte(p);
  }

  // Inserts [from, to) as Insert one position after the other would, a zero run at a
  // time: its positions share the run key's token, the part of a run 258 or more bytes
  // before its end has no run key, and only its last two bytes see a non-zero one.
  void InsertRange(size_t from, size_t to) {
    size_t q = from;
    size_t k = NextNonZero(q);
    while (q < to) {
      // Positions q.. up to and with the non-zero byte at (a run of length 0), within [from, to).
      const size_t at = nonZero_[k], end = std::min(at + 1, to);
      if (perPosition_) InsertRuns(k, q, end);
      for (size_t r = std::max(q, at - std::min<size_t>(at, 2)); r < end; ++r) InsertByte(r);
      if (at >= to) break;
      q = at + 1;
      ++k;
    }
    cursor_ = k;
  }

  // The longest match at p (0 when none of at least three bytes is worth it).
  int Longest(size_t p, size_t lastDist, size_t& dist) {
    const size_t limit = std::min<size_t>(kMaxMatch, n_ - p);
    if (limit < kMinMatch) return 0;
    size_t best = 0, bestDist = 0;
    auto tryAt = [&](size_t c) __attribute__((always_inline)) {  // called for every candidate
      const size_t d = p - c;
      if (c >= p || d > kWindow) return;
      if (best > 0 && b_[c + best] != b_[p + best]) return;
      const size_t l = Length(p, c, limit);
      if (l > best || (l == best && d < bestDist)) {
        best = l;
        bestDist = d;
      }
    };
    if (p >= 1 && b_[p] == 0 && b_[p - 1] == 0) tryAt(p - 1);
    size_t c0 = 0;  // the run chain's last position, when it is kept per position
    if (best < limit) {
      if (const uint32_t k = RunKey(p); k != kNone) {
        if (!perPosition_) RunChain(p, k);
        for (int i = 0; i < kRunChain && best < limit; ++i) {
          const size_t c = perPosition_ ? (i == 0 ? Valid(runHead_[k]) : Valid(runPrev_[c0])) : NextInChain(p);
          if (c == kEnd || p - c > kWindow) break;
          tryAt(c);
          c0 = c;
        }
      }
    }
    if (best < 16) {
      if (const uint32_t k = ByteKey(p); k != kNone) {
        int32_t c = byteHead_[k];
        for (int i = 0; i < kByteChain && c >= 0 && p - static_cast<size_t>(c) <= kWindow && best < limit; ++i) {
          tryAt(static_cast<size_t>(c));
          c = bytePrev_[c];
        }
      }
    }
    // The last match's distance (strides repeat), after the chains: of equal lengths the
    // nearer match is kept, its distance costs fewer extra bits.
    if (best < limit && lastDist > 1 && lastDist <= p) tryAt(p - lastDist);
    if (best < kMinMatch || (best == kMinMatch && bestDist > 4096)) return 0;
    dist = bestDist;
    return static_cast<int>(best);
  }

 private:
  void InsertByte(size_t p) {
    if (const uint32_t k = ByteKey(p); k != kNone) {
      bytePrev_[p] = byteHead_[k];
      byteHead_[k] = static_cast<int32_t>(p);
    }
  }

  // The run chains. A position's run key is its non-zero byte's token and the length of the
  // run up to it, so the positions with one key are, for each non-zero byte with that token
  // (a member of the token's group) whose run is that long, that far before it. The chain
  // of a key, all positions before p with it newest first, is walked from the groups: no
  // work per position, only per non-zero byte. A key's bucket may hold several pairs of
  // group and run length (a hash collision); their positions are merged newest first.
  static constexpr size_t kEnd = ~size_t{0};

  // Members join once the encoder has passed the first position of their run.
  void AddMembers(size_t p) {
    const uint32_t* nz = nonZero_.data();
    const uint16_t* span = s_.span.data();
    for (; added_ < count_ && nz[added_] - span[added_] < p; ++added_) {
      const size_t k = added_;
      const uint32_t t = tokens_[k];
      if (t == kNone) continue;
      size_t slot = (t ^ (t >> 15)) & slotMask_;
      int32_t g;
      for (;; slot = (slot + 1) & slotMask_) {
        g = s_.slots[slot];
        if (g < 0) {
          g = static_cast<int32_t>(groups_++);
          s_.slots[slot] = g;
          s_.groupToken[g] = t;
          s_.groupHead[g] = -1;
          s_.groupSpan[g] = -1;
          break;
        }
        if (s_.groupToken[g] == t) break;
      }
      // The nearest earlier member with a longer run: a walk for a run longer than a
      // member's jumps over every member between.
      int32_t up = s_.groupHead[g];
      while (up >= 0 && span[up] <= span[k]) up = s_.memberUp[up];
      s_.memberUp[k] = up;
      s_.memberPrev[k] = s_.groupHead[g];
      s_.groupHead[g] = static_cast<int32_t>(k);
      for (int32_t run = s_.groupSpan[g] + 1; run <= span[k]; ++run) {
        const uint32_t bucket = Mix(t, static_cast<uint32_t>(run)) >> (32 - kHashBits);
        s_.pairs.push_back({static_cast<uint32_t>(g), static_cast<uint32_t>(run), s_.pairHead[bucket]});
        s_.pairHead[bucket] = static_cast<int32_t>(s_.pairs.size() - 1);
      }
      s_.groupSpan[g] = std::max<int32_t>(s_.groupSpan[g], span[k]);
    }
  }

  // From member j back, the first whose run is at least run long and whose position for it
  // is before p; -1 when none.
  int32_t Seek(int32_t j, uint32_t run, size_t p) const {
    while (j >= 0) {
      if (s_.span[j] < run)
        j = s_.memberUp[j];
      else if (nonZero_[j] - run >= p)
        j = s_.memberPrev[j];
      else
        break;
    }
    return j;
  }

  // Starts the walk of bucket's chain for a query at p.
  void RunChain(size_t p, uint32_t bucket) {
    AddMembers(p);
    if (s_.pairs.size() > kMaxPairs) {
      // Many tokens with zero runs of many lengths: the buckets' lists would grow long.
      PerPosition(p);
      return;
    }
    s_.streams.clear();
    for (int32_t i = s_.pairHead[bucket]; i >= 0; i = s_.pairs[i].next) {
      const auto& pair = s_.pairs[i];
      const int32_t j = Seek(s_.groupHead[pair.group], pair.run, p);
      if (j >= 0) s_.streams.emplace_back(j, pair.run);
    }
  }

  // The chain's next position, kEnd at its end.
  size_t NextInChain(size_t p) {
    auto& streams = s_.streams;
    if (streams.empty()) return kEnd;
    size_t at = 0;
    for (size_t i = 1; i < streams.size(); ++i)
      if (nonZero_[streams[i].first] - streams[i].second > nonZero_[streams[at].first] - streams[at].second) at = i;
    auto& [j, run] = streams[at];
    const size_t c = nonZero_[j] - run;
    j = Seek(s_.memberPrev[j], run, p);
    if (j < 0) {
      streams[at] = streams.back();
      streams.pop_back();
    }
    return c;
  }

  static constexpr size_t kMaxPairs = size_t{1} << (kHashBits - 1);

  // From here on the run chains keep a link per position, as the byte chains do; the
  // positions before p are inserted now.
  void PerPosition(size_t p) {
    perPosition_ = true;
    s_.runHead.assign(size_t{1} << kHashBits, -1);
    s_.runPrev.resize(n_);
    runHead_ = s_.runHead.data();
    runPrev_ = s_.runPrev.data();
    for (size_t q = 0, k = 0; q < p; ++k) {
      InsertRuns(k, q, std::min<size_t>(nonZero_[k] + 1, p));
      q = nonZero_[k] + 1;
    }
  }

  // The run keys of [from, end), positions before non-zero byte k (or it) and after the one before.
  void InsertRuns(size_t k, size_t from, size_t end) {
    const size_t at = nonZero_[k];
    if (at >= n_ || tokens_[k] == kNone) return;
    const uint32_t token = tokens_[k];
    for (size_t r = std::max(from, at - std::min<size_t>(at, kMaxMatch - 1)); r < end; ++r) {
      const uint32_t key = Mix(token, static_cast<uint32_t>(at - r)) >> (32 - kHashBits);
      runPrev_[r] = runHead_[key];
      runHead_[key] = static_cast<int32_t>(r);
    }
  }
  static size_t Valid(int32_t c) { return c < 0 ? kEnd : static_cast<size_t>(c); }

  // The index in nonZero_ of the first non-zero byte at or after p. The encoder asks in
  // rising order, so the cursor rarely moves far.
  size_t NextNonZero(size_t p) {
    size_t k = cursor_;
    while (k > 0 && nonZero_[k - 1] >= p) --k;
    while (nonZero_[k] < p) ++k;
    cursor_ = k;
    return k;
  }

  size_t Length(size_t p, size_t c, size_t limit) const {
    size_t l = 0;
    while (l + 16 <= limit) {  // two words a step: the matches here are mostly the longest
      uint64_t x[2], y[2];
      std::memcpy(x, b_ + p + l, 16);
      std::memcpy(y, b_ + c + l, 16);
      if (x[0] != y[0]) return l + static_cast<size_t>(__builtin_ctzll(x[0] ^ y[0]) >> 3);
      if (x[1] != y[1]) return l + 8 + static_cast<size_t>(__builtin_ctzll(x[1] ^ y[1]) >> 3);
      l += 16;
    }
    while (l + 8 <= limit) {
      uint64_t x, y;
      std::memcpy(&x, b_ + p + l, 8);
      std::memcpy(&y, b_ + c + l, 8);
      if (x != y) return l + static_cast<size_t>(__builtin_ctzll(x ^ y) >> 3);
      l += 8;
    }
    while (l < limit && b_[p + l] == b_[c + l]) ++l;
    return l;
  }

  const unsigned char* b_;
  size_t n_;
  Scratch& s_;
  std::vector<uint32_t>& nonZero_;  // ascending, then n
  std::vector<uint32_t>& tokens_;   // by index in nonZero_
  size_t count_ = 0, cursor_ = 0, added_ = 0, groups_ = 0, slotMask_ = 0;
  bool perPosition_ = false;
  int32_t *byteHead_, *bytePrev_, *runHead_ = nullptr, *runPrev_ = nullptr;
};

}  // namespace

void DeflateSegment(const unsigned char* data, size_t dictSize, size_t size, bool last, std::string& out) {
  BitWriter bw(out);
  thread_local Scratch scratch;
  // Only the window before the segment can be referred to.
  const size_t from = dictSize > kWindow ? dictSize - kWindow : 0;
  const unsigned char* b = data + from;
  const size_t n = size - from, start = dictSize - from;
  if (n > 0x7FFFFFFF) throw std::length_error("DeflateSegment: segment over 2 GB");
  Matcher m(b, n, scratch);
  m.InsertRange(0, start);

  // A block's symbols: one is added between two checks of the count.
  scratch.symbols.resize(kBlockSymbols + 1);
  Symbol* const syms = scratch.symbols.data();
  size_t count = 0;
  auto flush = [&](bool final) {
    WriteBlock(bw, syms, syms + count, final);
    count = 0;
  };
  size_t p = start, lastDist = 0, dist = 0, nextDist = 0;
  int length = 0;
  bool carried = false;  // length/dist already hold the match at p (found one step back)
  while (p < n) {
    if (count >= kBlockSymbols) flush(false);
    if (!carried) length = m.Longest(p, lastDist, dist);
    carried = false;
    if (length == 0) {
      syms[count++] = {b[p], 0};
      m.Insert(p);
      ++p;
      continue;
    }
    m.Insert(p);
    if (length < kMaxMatch && p + 1 < n) {
      // One step of lazy matching: a longer match at the next byte is worth a literal.
      const int next = m.Longest(p + 1, lastDist, nextDist);
      if (next > length) {
        syms[count++] = {b[p], 0};
        ++p;
        length = next;
        dist = nextDist;
        carried = true;
        continue;
      }
    }
    syms[count++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(dist)};
    lastDist = dist;
    m.InsertRange(p + 1, p + static_cast<size_t>(length));
    p += static_cast<size_t>(length);
  }
  if (count > 0) {
    flush(last);
  } else if (last) {
    bw.Put(1, 1);  // an empty final block with the fixed codes: end of block is seven 0 bits
    bw.Put(1, 2);
    bw.Put(0, 7);
  }
  if (!last) {
    bw.Put(0, 3);  // an empty stored block brings the stream to a byte boundary
    bw.Align();
    out.append("\x00\x00\xFF\xFF", 4);
  }
  bw.Align();
}

}  // namespace dersova
