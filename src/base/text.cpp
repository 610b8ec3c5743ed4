/*
 * Converts numbers to text and back, copies text into bounded buffers, and computes two hashes and
 * a checksum. None of it keeps state between calls, so the order of calls does not matter. A
 * formatted number comes back by value with its own buffer, and strput_int() hands a view of that
 * buffer to strput(). hash_text() and compute_crc32() go by the length of the view and take zero
 * bytes as data, while whashstr() stops at the first one.
 */
#include "base/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "base/arithmetic.h"

namespace varlo {
namespace {

// Changing an entry changes the results of whashstr(), and with them the order of tables that LPC
// code can see.
constexpr uint8_t HASH_PERMUTATION[256] = {
    1,   87,  49,  12,  176, 178, 102, 166, 121, 193, 6,   84,  249, 230, 44,  163, 14,  197, 213,
    181, 161, 85,  218, 80,  64,  239, 24,  226, 236, 142, 38,  200, 110, 177, 104, 103, 141, 253,
    255, 50,  77,  101, 81,  18,  45,  96,  31,  222, 25,  107, 190, 70,  86,  237, 240, 34,  72,
    242, 20,  214, 244, 227, 149, 235, 97,  234, 57,  22,  60,  250, 82,  175, 208, 5,   127, 199,
    111, 62,  135, 248, 174, 169, 211, 58,  66,  154, 106, 195, 245, 171, 17,  187, 182, 179, 0,
    243, 132, 56,  148, 75,  128, 133, 158, 100, 130, 126, 91,  13,  153, 246, 216, 219, 119, 68,
    223, 78,  83,  88,  201, 99,  122, 11,  92,  32,  136, 114, 52,  10,  138, 30,  48,  183, 156,
    35,  61,  26,  143, 74,  251, 94,  129, 162, 63,  152, 170, 7,   115, 167, 241, 206, 3,   150,
    55,  59,  151, 220, 90,  53,  23,  131, 125, 173, 15,  238, 79,  95,  89,  16,  105, 137, 225,
    224, 217, 160, 37,  123, 118, 73,  2,   157, 46,  116, 9,   145, 134, 228, 207, 212, 202, 215,
    69,  229, 27,  188, 67,  124, 168, 252, 42,  4,   29,  108, 21,  247, 19,  205, 39,  203, 233,
    40,  186, 147, 198, 192, 155, 33,  164, 191, 98,  204, 165, 180, 117, 76,  140, 36,  210, 172,
    41,  54,  159, 8,   185, 232, 113, 196, 231, 47,  146, 120, 51,  65,  28,  144, 254, 221, 93,
    189, 194, 139, 112, 43,  71,  109, 184, 209,
};

constexpr uint32_t CRC_POLYNOMIAL = 0xEDB88320;

// Built at compile time. Each entry is what eight single-bit steps make of that byte, so
// compute_crc32() needs one lookup per byte.
constexpr auto CRC_TABLE = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? CRC_POLYNOMIAL : 0);
        table[byte] = crc;
    }
    return table;
}();

template <class Number, class... Format>
number_text_t format_number(Number number, Format... format) {
    // One character is held back for the terminator. The longest float has a sign, 39 digits, a
    // point and 6 decimals: 47 characters, which just fit.
    number_text_t text;
    char* end =
        std::to_chars(text.characters, std::end(text.characters) - 1, number, format...).ptr;
    *end = '\0';
    text.length = end - text.characters;
    return text;
}

template <class Word>
uint64_t load(const char* from) {
    // Copying the bytes allows an address that is not aligned for Word.
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

// Up to eight bytes as one word. The loads overlap, which saves a loop.
uint64_t load_tail(std::string_view tail) {
    const char* from = tail.data();
    const size_t size = tail.size();
    if (size >= 4) return load<uint32_t>(from) << 32 | load<uint32_t>(from + size - 4);
    if (size == 0) return 0;
    // One to three bytes: the first, the middle and the last. "a" and "aaa" give the same word
    // here, and only the length that hash_text() starts from tells them apart.
    return load<uint8_t>(from) << 16 | load<uint8_t>(from + size / 2) << 8 |
           load<uint8_t>(from + size - 1);
}

// Folding the halves of the product lets every bit of the word reach every bit of the result.
uint64_t mix(uint64_t word) {
    const __uint128_t product = static_cast<__uint128_t>(word) * 0x9E3779B97F4A7C15ULL;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

}  // namespace

char* strput(char* to, const char* limit, std::string_view text) {
    // With no room at all nothing is written, not even a terminator. Text that is too long is cut:
    // with 4 bytes left, "hello" becomes "hel".
    if (to >= limit) return to;
    to += text.copy(to, limit - to - 1);
    *to = '\0';
    return to;
}

// A number is cut like any other text, so 1234 with 3 bytes left becomes "12".
char* strput_int(char* to, const char* limit, int number) {
    return strput(to, limit, number_text(number).view());
}

// If there is no number to read, the result is 0 and *end is text itself.
int parse_int(const char* text, const char** end, int base) {
    char* stop = nullptr;
    const int64_t number = std::strtoll(text, &stop, base);
    if (end) *end = stop;
    return saturate_to_int(number);
}

number_text_t number_text(int number) {
    return format_number(number);
}

number_text_t number_text(float real) {
    constexpr int DECIMALS = 6;
    return format_number(static_cast<double>(real), std::chars_format::fixed, DECIMALS);
}

int whashstr(const char* text, int max_length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // The first character is read whatever max_length is.
    if (bytes[0] == 0) return 0;
    int high = HASH_PERMUTATION[bytes[0]];
    // The two halves run through the same table and differ only in their start. For "a" alone the
    // low half is 98.
    int low = (bytes[0] + 1) & 0xFF;
    for (int i = 1; i < max_length && bytes[i] != 0; ++i) {
        high = HASH_PERMUTATION[high ^ bytes[i]];
        low = HASH_PERMUTATION[low ^ bytes[i]];
    }
    return high << 8 | low;
}

uint32_t hash_text(std::string_view text) {
    uint64_t hash = mix(text.size() + 1);
    // The loop stops at eight bytes or fewer, so a text of 16 bytes leaves a full word, not an
    // empty one, for load_tail().
    for (; text.size() > sizeof hash; text.remove_prefix(sizeof hash)) {
        hash = mix(hash ^ load<uint64_t>(text.data()));
    }
    return hash_word(mix(hash ^ load_tail(text)));
}

// There is no final complement, so this is the complement of the common CRC-32.
uint32_t compute_crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t byte : bytes) crc = (crc >> 8) ^ CRC_TABLE[(crc ^ byte) & 0xFF];
    return crc;
}

}  // namespace varlo
