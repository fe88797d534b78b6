#include "backup/SealedBackup.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "store/FileIo.h"

namespace dersova {

namespace {

constexpr char kMark[8] = {'D', 'E', 'R', 'S', 'O', 'V', 'A', '\x1a'};
constexpr unsigned char kVersion = 1;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + kSaltBytes + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr size_t kChunk = 64 * 1024;
constexpr size_t kSealedChunk = kChunk + crypto_secretstream_xchacha20poly1305_ABYTES;
static_assert(SealCost{}.Ops == crypto_pwhash_OPSLIMIT_MODERATE);
static_assert(SealCost{}.MemKiB == crypto_pwhash_MEMLIMIT_MODERATE / 1024);
// What a file may ask of the reader: nothing the writer would not use, nothing that
// would tie up the machine.
constexpr std::uint32_t kMaxReadOps = 16;
constexpr std::uint32_t kMaxReadMemKiB = 1024 * 1024;

static_assert(kHeaderBytes == 60);

using Key = std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES>;

// Wipes the key however the function ends.
struct KeyGuard {
  Key key{};
  ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

void Init() {
  if (sodium_init() < 0) throw IoError("Şifreleme kitaplığı (libsodium) başlatılamadı.");
}

void PutU32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetU32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

void DeriveKey(Key& key, std::string_view passphrase, const unsigned char* salt, std::uint32_t ops,
               std::uint32_t memKiB) {
  if (crypto_pwhash(key.data(), key.size(), passphrase.data(), passphrase.size(), salt, ops,
                    static_cast<size_t>(memKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw IoError("Yedek anahtarı türetilemedi: bellek yetersiz.");
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenRead(const fs::path& p) {
  File f(std::fopen(p.c_str(), "rb"));
  if (!f) throw MakeIoError("Dosya açılamadı", p.string(), errno);
  return f;
}

// Reads up to n bytes (fewer only at the end of the file).
size_t ReadUpTo(std::FILE* f, unsigned char* buf, size_t n, const fs::path& p) {
  const size_t got = std::fread(buf, 1, n, f);
  if (got < n && std::ferror(f)) throw MakeIoError("Dosya okunamadı", p.string(), errno);
  return got;
}

}  // namespace

bool IsSealedFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[sizeof kMark] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::memcmp(head, kMark, sizeof kMark) == 0;
}

void SealFile(const fs::path& plain, const fs::path& sealed, std::string_view passphrase, SealCost cost) {
  Init();
  if (passphrase.empty()) throw IoError("Yedek parolası boş.");
  if (cost.Ops < crypto_pwhash_OPSLIMIT_MIN || cost.Ops > kMaxReadOps || cost.MemKiB < crypto_pwhash_MEMLIMIT_MIN / 1024 ||
      cost.MemKiB > kMaxReadMemKiB)
    throw IoError("Geçersiz şifreleme ayarı.");
  std::array<unsigned char, kHeaderBytes> header{};
  std::memcpy(header.data(), kMark, sizeof kMark);
  header[8] = kVersion;
  PutU32(&header[12], cost.Ops);
  PutU32(&header[16], cost.MemKiB);
  unsigned char* salt = &header[20];
  randombytes_buf(salt, kSaltBytes);
  KeyGuard k;
  DeriveKey(k.key, passphrase, salt, cost.Ops, cost.MemKiB);
  crypto_secretstream_xchacha20poly1305_state st;
  crypto_secretstream_xchacha20poly1305_init_push(&st, &header[20 + kSaltBytes], k.key.data());

  File in = OpenRead(plain);
  WriteFileAtomic(sealed, [&](const BlockSink& sink) {
    sink(header.data(), header.size());
    std::vector<unsigned char> cur(kChunk), next(kChunk), out(kSealedChunk);
    size_t curLen = ReadUpTo(in.get(), cur.data(), kChunk, plain);
    bool first = true;
    for (;;) {
      // One chunk ahead: the last one carries the end mark, even when it is empty.
      const size_t nextLen = curLen == kChunk ? ReadUpTo(in.get(), next.data(), kChunk, plain) : 0;
      const bool last = curLen < kChunk || nextLen == 0;
      unsigned long long outLen = 0;
      crypto_secretstream_xchacha20poly1305_push(&st, out.data(), &outLen, cur.data(), curLen,
                                                 first ? header.data() : nullptr, first ? header.size() : 0,
                                                 last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
      sink(out.data(), static_cast<size_t>(outLen));
      if (last) break;
      first = false;
      cur.swap(next);
      curLen = nextLen;
    }
  });
  sodium_memzero(&st, sizeof st);
}

void OpenSealedFile(const fs::path& sealed, const fs::path& plain, std::string_view passphrase) {
  Init();
  const SealError notOpened(
      "Yedek açılamadı: yedek parolası yanlış ya da yedek sunucuda değiştirilmiş. Verileriniz değiştirilmedi.");
  File in = OpenRead(sealed);
  std::array<unsigned char, kHeaderBytes> header{};
  if (ReadUpTo(in.get(), header.data(), header.size(), sealed) != header.size() ||
      std::memcmp(header.data(), kMark, sizeof kMark) != 0 || header[8] != kVersion || header[9] || header[10] ||
      header[11])
    throw SealError("Yedek bu programın şifreli yedeği değil ya da daha yeni bir sürümün yedeği.");
  const std::uint32_t ops = GetU32(&header[12]), memKiB = GetU32(&header[16]);
  if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxReadOps || memKiB < crypto_pwhash_MEMLIMIT_MIN / 1024 ||
      memKiB > kMaxReadMemKiB)
    throw notOpened;
  KeyGuard k;
  DeriveKey(k.key, passphrase, &header[20], ops, memKiB);
  crypto_secretstream_xchacha20poly1305_state st;
  if (crypto_secretstream_xchacha20poly1305_init_pull(&st, &header[20 + kSaltBytes], k.key.data()) != 0)
    throw notOpened;

  WriteFileAtomic(plain, [&](const BlockSink& sink) {
    std::vector<unsigned char> buf(kSealedChunk), out(kChunk);
    bool first = true;
    for (;;) {
      const size_t got = ReadUpTo(in.get(), buf.data(), buf.size(), sealed);
      unsigned long long outLen = 0;
      unsigned char tag = 0;
      if (got < crypto_secretstream_xchacha20poly1305_ABYTES ||
          crypto_secretstream_xchacha20poly1305_pull(&st, out.data(), &outLen, &tag, buf.data(), got,
                                                     first ? header.data() : nullptr,
                                                     first ? header.size() : 0) != 0)
        throw notOpened;
      sink(out.data(), static_cast<size_t>(outLen));
      first = false;
      if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        // Nothing may follow the end mark.
        unsigned char extra;
        if (ReadUpTo(in.get(), &extra, 1, sealed) != 0) throw notOpened;
        break;
      }
      if (got < buf.size()) throw notOpened;  // cut before its end mark
    }
  });
  sodium_memzero(&st, sizeof st);
}

fs::path PassphraseVerifierFile(const fs::path& dataRoot) { return dataRoot / "netyedek.dogrulama"; }

bool HasPassphraseVerifier(const fs::path& dataRoot) {
  std::error_code ec;
  return fs::is_regular_file(PassphraseVerifierFile(dataRoot), ec);
}

bool PassphraseMatches(const fs::path& dataRoot, std::string_view passphrase) {
  Init();
  std::string stored = ReadWholeFile(PassphraseVerifierFile(dataRoot));
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(stored.c_str(), passphrase.data(), passphrase.size()) == 0;
}

void StorePassphraseVerifier(const fs::path& dataRoot, std::string_view passphrase) {
  Init();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, passphrase.data(), passphrase.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw IoError("Yedek parolası kaydedilemedi: bellek yetersiz.");
  WriteFileAtomic(PassphraseVerifierFile(dataRoot), std::string(out) + "\n");
}

}  // namespace dersova
