// CRC-32 (the polynomial of zip and PNG, reflected, 0xEDB88320), for the
// checksums of the program's own small files.
#pragma once

#include <cstddef>
#include <cstdint>

// The checksum of n bytes; crc is the value of the bytes before them (0 to
// start), so a checksum can be taken in pieces.
std::uint32_t Crc32(const void* bytes, std::size_t n, std::uint32_t crc = 0);

