// sign_update: writes the signed manifest the update check installs a program by.
//
//   DERSOVA_UPDATE_SECRET_KEY=<base64 of the 64-byte Ed25519 secret key> sign_update FILE VERSION > FILE.manifest
//
// The key comes from the environment only; the manifest names the file's name, the
// version, its size and SHA-256, and ends with the signature line.
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "backup/UpdateCheck.h"

using namespace dersova;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "kullanım: DERSOVA_UPDATE_SECRET_KEY=... sign_update DOSYA SÜRÜM > DOSYA.manifest\n");
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const char* secret = std::getenv("DERSOVA_UPDATE_SECRET_KEY");
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  size_t len = 0;
  if (!secret || sodium_base642bin(sk, sizeof sk, secret, std::strlen(secret), " \t\r\n", &len, nullptr,
                                   sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != sizeof sk) {
    std::fprintf(stderr, "Hata: DERSOVA_UPDATE_SECRET_KEY 64 baytlık Ed25519 gizli anahtarı (base64) olmalı.\n");
    return 1;
  }
  const std::filesystem::path file = argv[1];
  if (!CompareVersions(argv[2], argv[2])) {
    std::fprintf(stderr, "Hata: geçersiz sürüm: %s\n", argv[2]);
    return 2;
  }
  try {
    const std::string body = UpdateManifestBody(
        {file.filename().string(), argv[2], std::filesystem::file_size(file), FileSha256(file)});
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(), sk);
    sodium_memzero(sk, sizeof sk);
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
    std::printf("%sed25519=%s\n", body.c_str(), b64);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Hata: %s\n", e.what());
    return 1;
  }
  return 0;
}
