/*
 * Hashes the bytes with libcrypto's one-shot EVP_Digest and spells the digest as two lowercase hex
 * digits per byte, high nibble first.
 */
#include "media/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace media {

std::string sha256_hex(const std::vector<uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest fails only when libcrypto cannot run at all.
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr))
    throw std::runtime_error("libcrypto cannot compute SHA-256");
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // Byte 0xA5 becomes "a5".
    text += HEX[digest[i] >> 4];
    text += HEX[digest[i] & 0x0F];
  }
  return text;
}

}  // namespace media
