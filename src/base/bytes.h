// Big-endian words at any alignment, as the bytecode and the network protocols store them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace varlo {

inline constexpr bool HOST_IS_LITTLE_ENDIAN = std::endian::native == std::endian::little;

inline uint16_t load_be16(const void* from) {
    uint16_t word;
    std::memcpy(&word, from, sizeof word);
    return HOST_IS_LITTLE_ENDIAN ? __builtin_bswap16(word) : word;
}

inline uint32_t load_be32(const void* from) {
    uint32_t word;
    std::memcpy(&word, from, sizeof word);
    return HOST_IS_LITTLE_ENDIAN ? __builtin_bswap32(word) : word;
}

inline void store_be16(void* to, uint16_t word) {
    word = load_be16(&word);
    std::memcpy(to, &word, sizeof word);
}

inline void store_be32(void* to, uint32_t word) {
    word = load_be32(&word);
    std::memcpy(to, &word, sizeof word);
}

}  // namespace varlo
