// SHA-256 of a diskette's sector data, through OpenSSL's libcrypto: the
// figure sha256sum prints for a raw image file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// 64 lowercase hexadecimal digits.
std::string sha256_hex(const std::vector<uint8_t>& bytes);

}  // namespace media
