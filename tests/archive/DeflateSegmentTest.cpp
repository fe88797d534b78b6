// The archives' deflate encoder: whatever the bytes, zlib reads back exactly them, alone
// or as segments joined into one stream; on a term's records it stays near zlib's level 9.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "backup/TestFolder.h"
#include "archive/DeflateSegment.h"
#include "archive/ParallelDeflate.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::TempFolder;

// Raw inflate of one segment written as the last, with what came before as its dictionary.
std::string InflateRaw(const std::string& compressed, const std::string& dict, size_t expect) {
  z_stream zs{};
  EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
  if (!dict.empty()) {
    const std::string window = dict.substr(dict.size() > 32768 ? dict.size() - 32768 : 0);
    EXPECT_EQ(inflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(window.data()), window.size()), Z_OK);
  }
  std::string out(expect + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&zs, Z_FINISH);
  EXPECT_EQ(rc, Z_STREAM_END) << (zs.msg ? zs.msg : "");
  EXPECT_EQ(zs.avail_in, 0u) << "bytes after the final block";
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

std::string Encode(const std::string& dict, const std::string& input, bool last) {
  const std::string data = dict + input;
  std::string out;
  DeflateSegment(reinterpret_cast<const unsigned char*>(data.data()), dict.size(), data.size(), last, out);
  return out;
}

std::string Random(size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() % static_cast<unsigned>(alphabet));
  return s;
}

// Records of 35-byte cells, mostly zero, a few small values repeating week after week.
std::string Cells(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (size_t i = 0; i + 2 < n; i += 35)
    if ((i / 35) % 7 < 5 && rng() % 4 != 0) s[i] = static_cast<char>(1 + rng() % 3);
  return s;
}

TEST(DeflateSegment, ZlibReadsBackEveryShape) {
  const std::string block = Random(32768, 3);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"three bytes", "abc"},
      {"257 zeros", std::string(257, '\0')},
      {"258 zeros", std::string(258, '\0')},
      {"261 zeros", std::string(261, '\0')},
      {"a long zero run", std::string(300000, '\0')},
      {"a long run of one letter", std::string(100000, 'A')},
      {"random bytes", Random(70000, 1)},
      {"four symbols", Random(200000, 2, 4)},
      {"record cells", Cells(1 << 20, 4)},
      {"repeat exactly one window back", block + block + block},
      {"repeat one byte beyond the window", block + "z" + block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(InflateRaw(Encode("", c.bytes, true), "", c.bytes.size()) == c.bytes);
    // The second half, with the first half as the window it may refer to.
    const std::string dict = c.bytes.substr(0, c.bytes.size() / 2), rest = c.bytes.substr(c.bytes.size() / 2);
    EXPECT_TRUE(InflateRaw(Encode(dict, rest, true), dict, rest.size()) == rest);
  }
}

// The archive's bytes are kept: the segment cache and existing backups rely on the encoder
// choosing the same matches, blocks and codes as ever, so any change to how it searches
// must leave these outputs as they are (recorded from the encoder as first written).
TEST(DeflateSegment, OutputBytesStayAsRecorded) {
  std::string runs;  // zero runs of every length around the longest match, each before a value
  for (size_t len = 0; len < 600; len += 1 + len / 40) runs += std::string(len, '\0') + static_cast<char>(1 + len % 3);
  std::string strides;  // values at strides that change, with zero runs long and short between
  for (unsigned k = 0; k < 400; ++k) {
    strides += Cells(3000 + 61 * (k % 7), k);
    strides.append(k % 5 == 0 ? 40000 : k % 3, '\0');
  }
  const std::string text = [] {
    std::string t;
    for (unsigned i = 0; t.size() < 200000; ++i) t += "ek ders " + std::to_string(i % 97) + " saat; ";
    return t;
  }();
  std::string sparse;  // random values between zero runs of random lengths: many tokens, many run lengths
  for (std::mt19937 rng(11); sparse.size() < 1500000;) {
    sparse.append(20 + rng() % 180, '\0');
    sparse.push_back(static_cast<char>(1 + rng() % 255));
  }
  const struct {
    const char* name;
    std::string bytes;
    size_t dict;
    bool last;
    size_t size;
    uLong crc;
  } cases[] = {
      {"one byte", "x", 0, true, 12, 0xaf10d3b7u},
      {"a zero run then the end", std::string(1000, '\0'), 0, false, 22, 0x6a6e1855u},
      {"zero runs of every length", runs, 0, true, 421, 0xb627cdcbu},
      {"zero runs, half as window", runs, runs.size() / 2, false, 89, 0x96a2a93cu},
      {"record cells", Cells(1 << 20, 4), 0, true, 20817, 0x36fe50c1u},
      {"record cells after a 32 KB window", Cells((1 << 20) + 32768, 5), 32768, false, 20760, 0xad542a11u},
      {"strides and long runs", strides, 0, true, 33802, 0xbe0eb5bau},
      {"strides, window longer than 32 KB", strides, 100000, true, 33222, 0xda02af54u},
      {"text", text, 0, true, 1312, 0x5b52793fu},
      {"random bytes", Random(100000, 6), 0, false, 100272, 0x888ffbe4u},
      {"four symbols after random", Random(50000, 7) + Random(150000, 8, 4), 50000, true, 46275, 0x57baf1c6u},
      {"random values between zero runs", sparse, 40000, true, 43870, 0x64a815e0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    DeflateSegment(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.dict, c.bytes.size(), c.last, out);
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()), out.size());
    EXPECT_EQ(out.size(), c.size);
    EXPECT_EQ(crc, c.crc);
    // A segment that is not the last is read back behind an empty final block.
    const std::string whole = c.last ? out : out + std::string("\x03\x00", 2);
    EXPECT_TRUE(InflateRaw(whole, c.bytes.substr(0, c.dict), c.bytes.size() - c.dict) == c.bytes.substr(c.dict));
  }
}

// Deflate allows codes of 15 bits (7 for the code length code) and inflaters refuse an
// incomplete code: Fibonacci frequencies would make a tree 30 deep.
TEST(DeflateSegment, CodeLengthsAreLimitedAndComplete) {
  std::vector<uint32_t> fib = {1, 1};
  while (fib.size() < 30) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
  std::vector<uint32_t> one(30, 0);
  one[7] = 1000;
  const struct {
    const char* name;
    std::vector<uint32_t> freq;
    int limit;
  } cases[] = {{"fibonacci, 15 bits", fib, 15}, {"fibonacci of 19, 7 bits", {fib.begin(), fib.begin() + 19}, 7},
               {"one symbol used", one, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> len(c.freq.size());
    HuffmanLengths(c.freq.data(), static_cast<int>(c.freq.size()), c.limit, len.data());
    double kraft = 0;
    for (size_t i = 0; i < len.size(); ++i) {
      EXPECT_LE(len[i], c.limit);
      if (c.freq[i] > 0) {
        EXPECT_GT(len[i], 0) << "symbol " << i;
      }
      if (len[i] > 0) kraft += 1.0 / static_cast<double>(1u << len[i]);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
  }
}

TEST(DeflateSegment, SegmentsCutAnywhereJoinIntoOneZlibStream) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    // Stretches of record cells, zero runs, text and noise.
    std::string content;
    while (content.size() < 3000000) {
      const size_t n = rng() % 200000;
      switch (rng() % 4) {
        case 0: content += Cells(n, rng()); break;
        case 1: content.append(n, '\0'); break;
        case 2: content += Random(n, rng(), 26); break;
        default: content += Random(n % 5000, rng()); break;
      }
    }
    std::string stream = "\x78\xDA";
    size_t at = 0;
    while (at < content.size()) {
      // Empty, one-byte and large segments; dictionaries shorter and longer than the window.
      const size_t len = std::min(content.size() - at, size_t{rng() % 5 == 0 ? rng() % 2 : rng() % 400000});
      const size_t dict = std::min(at, size_t{rng() % 3 == 0 ? rng() % 100 : 40000});
      const bool last = at + len == content.size();
      stream += Encode(content.substr(at - dict, dict), content.substr(at, len), last);
      at += len;
    }
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()), content.size());
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>(adler >> shift);
    std::string back(content.size(), '\0');
    uLongf n = back.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &n, reinterpret_cast<const Bytef*>(stream.data()),
                         stream.size()),
              Z_OK);
    EXPECT_EQ(n, content.size());
    EXPECT_TRUE(back == content);
  }
}

// The daily backup must not grow past level 9's archive by more than a tenth.
TEST(DeflateSegment, TermRecordsStayWithinATenthOfLevelNine) {
  TempFolder dir;
  const std::string gen = std::string(DERSOVA_BINARY_DIR) + "/gen_term --drive '" + dir.path().string() +
                          "' --teachers 12 --seed 7 >/dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  std::string content;
  for (const char* name : {"option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"})
    content += ReadFile(dir.path() / "Ordema" / "Dersova" / "2024" / name);

  std::string ours;
  {
    ParallelDeflate out([&](const void* data, size_t size) { ours.append(static_cast<const char*>(data), size); });
    out.Write(content.data(), content.size());
    out.Finish();
  }
  uLongf n = compressBound(content.size());
  std::string level9(n, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(level9.data()), &n, reinterpret_cast<const Bytef*>(content.data()),
                      content.size(), 9),
            Z_OK);
  EXPECT_LE(static_cast<double>(ours.size()), 1.10 * static_cast<double>(n))
      << ours.size() << " bytes against level 9's " << n;
  std::string back(content.size(), '\0');
  uLongf m = back.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &m, reinterpret_cast<const Bytef*>(ours.data()),
                       ours.size()),
            Z_OK);
  EXPECT_TRUE(back == content);
}

}  // namespace
}  // namespace dersova
