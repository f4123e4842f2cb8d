// Little-endian integers inside byte buffers (records, pages, headers).
#pragma once

#include <cstdint>

// Stores and loads integers one byte at a time, lowest first, so the bytes are the same on any
// processor and p needs no alignment. Each Store matches the Load of its width: -2 as 32 bits is
// FE FF FF FF.
inline namespace ZM_STORAGE_ABI {

inline std::int32_t LoadI32(const unsigned char* p) {
  // Widened to unsigned first: a byte of 128 or more shifted by 24 as int would reach the sign
  // bit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

inline void StoreI32(unsigned char* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

inline std::uint16_t LoadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void StoreU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace ZM_STORAGE_ABI
