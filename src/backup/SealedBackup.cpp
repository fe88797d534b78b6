/*
 * Seals an archive into a passphrase-protected file with libsodium, and opens it again. A key is
 * derived from the passphrase with Argon2id under a random salt. The content is encrypted as an
 * XChaCha20-Poly1305 secret stream of 64 KB chunks. The fixed 60-byte header, followed in version
 * 2 by a label of time, institution code and name, is the additional data of the first chunk, so
 * any change to it makes opening fail. OpenSealedFile checks the mark, version and cost before
 * deriving the key. The passphrase verifier is an Argon2id string hash made at the seal's own
 * cost.
 */
#include "backup/SealedBackup.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "store/FileIo.h"

namespace dersova {

namespace {

// Every sealed file begins with these 8 bytes, and IsSealedFile tells a sealed download from a
// plain archive by them alone.
constexpr char kMark[8] = {'D', 'E', 'R', 'S', 'O', 'V', 'A', '\x1a'};
// Files of this version carry no label: OpenSealedFile still opens them but returns no label, and
// SealFile never writes them.
constexpr unsigned char kVersionUnlabelled = 1;  // read only
constexpr unsigned char kVersion = 2;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
// The header is the mark (8 bytes), the version byte plus three zero bytes (4), passes (4), KiB
// (4), salt (16) and the stream header; the static_assert below pins the sum at 60, which fixes
// every offset used later.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + kSaltBytes + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr size_t kChunk = 64 * 1024;
// Every chunk but the last is exactly this size on disk, which lets the reader recognise a file
// cut short by a short chunk.
constexpr size_t kSealedChunk = kChunk + crypto_secretstream_xchacha20poly1305_ABYTES;
// The label keeps the code length in one byte and the name length in two, and these bounds keep
// both within their fields.
constexpr size_t kMaxLabelCode = 255;
constexpr size_t kMaxLabelName = 1024;
// Ties SealCost's defaults to libsodium's moderate limits, so the cost used for sealing and the
// ceiling the reader accepts stay equal.
static_assert(SealCost{}.Ops == crypto_pwhash_OPSLIMIT_MODERATE);
static_assert(SealCost{}.MemKiB == crypto_pwhash_MEMLIMIT_MODERATE / 1024);
// What a file may ask of the reader: no more than the writer itself uses.
constexpr std::uint32_t kMaxReadOps = SealCost{}.Ops;
constexpr std::uint32_t kMaxReadMemKiB = SealCost{}.MemKiB;

static_assert(kHeaderBytes == 60);

// Everything that holds plaintext or key material while a file is sealed or opened: one
// block, wiped however the work ends (a thrown error included).
struct StreamSecrets {
  // Allocated on the heap through make_unique and zeroed whole, stream state and both plain
  // buffers included, when sealing or opening ends.
  std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES> key;
  crypto_secretstream_xchacha20poly1305_state state;
  std::array<unsigned char, kChunk> plain, nextPlain;
  std::array<unsigned char, kSealedChunk> sealed;
  ~StreamSecrets() { sodium_memzero(this, sizeof *this); }
};

void Init() {
  if (sodium_init() < 0) throw IoError("Şifreleme kitaplığı (libsodium) başlatılamadı.");
}

void PutU32(unsigned char* p, std::uint32_t v) {
  // Little-endian: 0x00040000 is written as the bytes 00 00 04 00, and GetU32 reads it back the
  // same way.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetU32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

// Refuses any cost outside the range from libsodium's minimum to the writer's own default, both
// before sealing and before a read header is used.
bool CostAllowed(std::uint32_t ops, std::uint32_t memKiB) {
  return ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= kMaxReadOps && memKiB >= crypto_pwhash_MEMLIMIT_MIN / 1024 &&
         memKiB <= kMaxReadMemKiB;
}

void DeriveKey(StreamSecrets& s, std::string_view passphrase, const unsigned char* salt, std::uint32_t ops,
               std::uint32_t memKiB) {
  // memKiB is widened to size_t before it is multiplied, so the byte count is not computed in 32
  // bits.
  if (crypto_pwhash(s.key.data(), s.key.size(), passphrase.data(), passphrase.size(), salt, ops,
                    static_cast<size_t>(memKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw IoError("Yedek anahtarı türetilemedi: bellek yetersiz.");
}

// The label as it follows the fixed header.
std::string LabelBytes(const SealLabel& label) {
  if (label.InstitutionCode.size() > kMaxLabelCode || label.Name.size() > kMaxLabelName)
    throw IoError("Yedeğin kurum kodu ya da adı şifreli yedeğe yazılamayacak kadar uzun.");
  // The label is an 8-byte little-endian seal time, a 1-byte code length, the code, a 2-byte
  // little-endian name length, then the name; code "12345" with a 14-byte name makes 8+1+5+2+14 =
  // 30 bytes.
  std::string out(8, '\0');
  const auto t = static_cast<std::uint64_t>(label.SealedAt);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(t >> (8 * i));
  out += static_cast<char>(label.InstitutionCode.size());
  out += label.InstitutionCode;
  out += static_cast<char>(label.Name.size() & 0xff);
  out += static_cast<char>(label.Name.size() >> 8);
  out += label.Name;
  return out;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenRead(const fs::path& p) {
  File f(std::fopen(p.c_str(), "rb"));
  if (!f) throw MakeIoError("Dosya açılamadı", p.string(), errno);
  // Read straight into the caller's buffer: no copy of the plain archive in stdio's own.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  return f;
}

// Reads up to n bytes (fewer only at the end of the file).
size_t ReadUpTo(std::FILE* f, unsigned char* buf, size_t n, const fs::path& p) {
  // fread returns fewer than n only at end of file or on an error; only the error throws, so a
  // short count tells the caller the file ended.
  const size_t got = std::fread(buf, 1, n, f);
  if (got < n && std::ferror(f)) throw MakeIoError("Dosya okunamadı", p.string(), errno);
  return got;
}

}  // namespace

bool IsSealedFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[sizeof kMark] = {};
  in.read(head, sizeof head);
  // A missing file, or one shorter than 8 bytes, gives a short gcount and so counts as not sealed.
  return in.gcount() == sizeof head && std::memcmp(head, kMark, sizeof kMark) == 0;
}

void SealFile(const fs::path& plain, const fs::path& sealed, std::string_view passphrase, const SealLabel& label,
              SealCost cost) {
  Init();
  if (passphrase.empty()) throw IoError("Yedek parolası boş.");
  if (!CostAllowed(cost.Ops, cost.MemKiB)) throw IoError("Geçersiz şifreleme ayarı.");
  const std::string labelBytes = LabelBytes(label);
  std::string header(kHeaderBytes, '\0');
  auto* h = reinterpret_cast<unsigned char*>(header.data());
  std::memcpy(h, kMark, sizeof kMark);
  h[8] = kVersion;
  PutU32(&h[12], cost.Ops);
  PutU32(&h[16], cost.MemKiB);
  unsigned char* salt = &h[20];
  // A fresh random salt for each file means the same passphrase yields a different key for each
  // backup.
  randombytes_buf(salt, kSaltBytes);
  const auto s = std::make_unique<StreamSecrets>();
  DeriveKey(*s, passphrase, salt, cost.Ops, cost.MemKiB);
  // Puts the stream's own header in its place right after the salt in the file header.
  crypto_secretstream_xchacha20poly1305_init_push(&s->state, &h[20 + kSaltBytes], s->key.data());
  // The label joins the header before it is used as additional data, so the whole prefix is
  // authenticated with the first chunk.
  header += labelBytes;
  const auto* ad = reinterpret_cast<const unsigned char*>(header.data());

  File in = OpenRead(plain);
  WriteFileAtomic(sealed, [&](const BlockSink& sink) {
    sink(header.data(), header.size());
    unsigned char* cur = s->plain.data();
    unsigned char* next = s->nextPlain.data();
    size_t curLen = ReadUpTo(in.get(), cur, kChunk, plain);
    bool first = true;
    for (;;) {
      // One chunk ahead: the last one carries the end mark, even when it is empty.
      const size_t nextLen = curLen == kChunk ? ReadUpTo(in.get(), next, kChunk, plain) : 0;
      // A 128 KB archive seals as two full chunks, the second marked final because the read ahead
      // after it gets 0 bytes; an empty archive seals as a single empty final chunk.
      const bool last = curLen < kChunk || nextLen == 0;
      unsigned long long outLen = 0;
      // Only the first chunk carries the header and label as additional data; the later chunks are
      // chained to it through the stream state.
      crypto_secretstream_xchacha20poly1305_push(&s->state, s->sealed.data(), &outLen, cur, curLen,
                                                 first ? ad : nullptr, first ? header.size() : 0,
                                                 last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
      sink(s->sealed.data(), static_cast<size_t>(outLen));
      if (last) break;
      first = false;
      // The two buffers swap roles, so the chunk already read ahead is sealed next without a copy.
      std::swap(cur, next);
      curLen = nextLen;
    }
  });
}

std::optional<SealLabel> OpenSealedFile(const fs::path& sealed, const fs::path& plain, std::string_view passphrase) {
  Init();
  // One message serves both a wrong passphrase and a changed byte, because a failed authentication
  // cannot tell the two apart.
  const SealError notOpened(
      "Yedek açılamadı: yedek parolası yanlış ya da yedek sunucuda değiştirilmiş. Verileriniz değiştirilmedi.");
  const SealError notOurs("Yedek bu programın şifreli yedeği değil ya da daha yeni bir sürümün yedeği.");
  File in = OpenRead(sealed);
  std::string header(kHeaderBytes, '\0');
  auto* h = reinterpret_cast<unsigned char*>(header.data());
  // Bytes 9 to 11 must be zero, and any version byte other than 1 or 2 is refused as not this
  // program's file.
  if (ReadUpTo(in.get(), h, header.size(), sealed) != header.size() ||
      std::memcmp(h, kMark, sizeof kMark) != 0 || (h[8] != kVersion && h[8] != kVersionUnlabelled) || h[9] ||
      h[10] || h[11])
    throw notOurs;
  const std::uint32_t ops = GetU32(&h[12]), memKiB = GetU32(&h[16]);
  // Checked before any work: a changed header must not cost the reader minutes and gigabytes.
  if (!CostAllowed(ops, memKiB))
    throw SealError("Yedek, bu programın şifrelerken kullandığından daha ağır bir parola işlemi istiyor (" +
                    std::to_string(ops) + " geçiş, " + std::to_string(memKiB / 1024) +
                    " MB): açılmadı. Yedek sunucuda değiştirilmiş olabilir; verileriniz değiştirilmedi.");
  std::optional<SealLabel> label;
  if (h[8] == kVersion) {
    // The label, read within its bounds; it is authenticated with the first chunk below.
    const auto more = [&](size_t n) {
      const size_t at = header.size();
      header.resize(at + n);
      // more appends n bytes to header, so the label read here becomes part of the additional data
      // checked with the first chunk.
      if (ReadUpTo(in.get(), reinterpret_cast<unsigned char*>(&header[at]), n, sealed) != n) throw notOurs;
      return reinterpret_cast<const unsigned char*>(&header[at]);
    };
    const unsigned char* t = more(9);
    std::uint64_t when = 0;
    for (int i = 0; i < 8; ++i) when |= static_cast<std::uint64_t>(t[i]) << (8 * i);
    SealLabel l;
    l.SealedAt = static_cast<std::int64_t>(when);
    // A one-byte length cannot exceed 255, the writer's bound, so only the name length needs a
    // check.
    const size_t codeLen = t[8];
    l.InstitutionCode.assign(reinterpret_cast<const char*>(more(codeLen)), codeLen);
    const unsigned char* n = more(2);
    const size_t nameLen = n[0] | (static_cast<size_t>(n[1]) << 8);
    // Two bytes could claim up to 65535, but the writer never exceeds 1024, so a larger value is
    // refused before anything is allocated.
    if (nameLen > kMaxLabelName) throw notOurs;
    l.Name.assign(reinterpret_cast<const char*>(more(nameLen)), nameLen);
    label = std::move(l);
  }
  // header may have grown and moved while the label was read, so h is taken again before the salt
  // and the additional data are used.
  h = reinterpret_cast<unsigned char*>(header.data());
  const auto s = std::make_unique<StreamSecrets>();
  DeriveKey(*s, passphrase, &h[20], ops, memKiB);
  if (crypto_secretstream_xchacha20poly1305_init_pull(&s->state, &h[20 + kSaltBytes], s->key.data()) != 0)
    throw notOpened;

  WriteFileAtomic(plain, [&](const BlockSink& sink) {
    bool first = true;
    for (;;) {
      // A full read is exactly one sealed chunk, because the writer made every chunk before the
      // final one kSealedChunk bytes long.
      const size_t got = ReadUpTo(in.get(), s->sealed.data(), s->sealed.size(), sealed);
      unsigned long long outLen = 0;
      unsigned char tag = 0;
      // Fewer bytes than the tag and MAC take up cannot be a chunk, and a failed pull means a
      // wrong key or a changed chunk.
      if (got < crypto_secretstream_xchacha20poly1305_ABYTES ||
          crypto_secretstream_xchacha20poly1305_pull(&s->state, s->plain.data(), &outLen, &tag, s->sealed.data(), got,
                                                     first ? h : nullptr, first ? header.size() : 0) != 0)
        throw notOpened;
      // Each chunk is authenticated before its plaintext reaches the sink.
      sink(s->plain.data(), static_cast<size_t>(outLen));
      first = false;
      if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        // Nothing may follow the end mark.
        unsigned char extra;
        if (ReadUpTo(in.get(), &extra, 1, sealed) != 0) throw notOpened;
        break;
      }
      if (got < s->sealed.size()) throw notOpened;  // cut before its end mark
    }
  });
  // label stays empty for a version 1 file, which NetRestore treats as unlabelled.
  return label;
}

// There is one verifier per data root, shared by every term under it.
fs::path PassphraseVerifierFile(const fs::path& dataRoot) { return dataRoot / "netyedek.dogrulama"; }

bool HasPassphraseVerifier(const fs::path& dataRoot) {
  std::error_code ec;
  return fs::is_regular_file(PassphraseVerifierFile(dataRoot), ec);
}

bool PassphraseMatches(const fs::path& dataRoot, std::string_view passphrase) {
  Init();
  std::string stored = ReadWholeFile(PassphraseVerifierFile(dataRoot));
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
  // crypto_pwhash_str_verify needs a NUL-terminated string shorter than crypto_pwhash_STRBYTES, so
  // a longer file never matches.
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  if (crypto_pwhash_str_verify(stored.c_str(), passphrase.data(), passphrase.size()) != 0) return false;
  // A verifier of an older version costs a guess less than the seal: made again at its cost.
  if (crypto_pwhash_str_needs_rehash(stored.c_str(), SealCost{}.Ops, static_cast<size_t>(SealCost{}.MemKiB) * 1024) != 0)
    StorePassphraseVerifier(dataRoot, passphrase);
  return true;
}

void StorePassphraseVerifier(const fs::path& dataRoot, std::string_view passphrase) {
  Init();
  // This buffer holds libsodium's NUL-terminated hash string, which records the algorithm, cost
  // and salt along with the hash.
  char out[crypto_pwhash_STRBYTES];
  // The seal's own cost: the verifier must not be the cheaper way to guess the passphrase.
  if (crypto_pwhash_str(out, passphrase.data(), passphrase.size(), SealCost{}.Ops,
                        static_cast<size_t>(SealCost{}.MemKiB) * 1024) != 0)
    throw IoError("Yedek parolası kaydedilemedi: bellek yetersiz.");
  // A newline is added after the hash string, and PassphraseMatches strips it again before
  // checking.
  WriteFileAtomic(PassphraseVerifierFile(dataRoot), std::string(out) + "\n");
}

}  // namespace dersova
