// Plain text: character classes that ignore the locale, bounded copies, numbers, and hashes.
#pragma once

#include <cstdint>
#include <string_view>

namespace varlo {

constexpr bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_upper(int c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool is_lower(int c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_letter(int c) {
    return is_upper(c) || is_lower(c);
}
constexpr bool is_word_character(int c) {
    return is_letter(c) || is_digit(c) || c == '_';
}
constexpr bool is_blank(int c) {
    return c == ' ' || c == '\t';
}
constexpr bool is_space(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr char to_upper(char c) {
    return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char to_lower(char c) {
    return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::string_view without_leading_space(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    return text;
}
constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return without_leading_space(text);
}

// Copies as much of text as fits below limit, terminates it, and returns the terminator's address
// so that calls can be chained.
char* strput(char* to, const char* limit, std::string_view text);
char* strput_int(char* to, const char* limit, int number);

// strtol, saturating at the limits of an LPC int. end may be null.
int parse_int(const char* text, const char** end = nullptr, int base = 10);

// The text of an int ("%d") or a float ("%f") as LPC shows it, with a terminator behind it.
struct number_text_t {
    char characters[48];
    size_t length;

    std::string_view view() const { return {characters, length}; }
};
number_text_t number_text(int number);
number_text_t number_text(float real);

// The 16-bit hash of at most the first max_length characters, for tables whose order LPC code sees.
int whashstr(const char* text, int max_length);

// A strong hash of the whole text, for tables whose order nobody sees.
uint32_t hash_text(std::string_view text);

// Spreads an address, or any other word, over 32 bits.
constexpr uint32_t hash_word(uint64_t word) {
    return static_cast<uint32_t>((word * 0x9E3779B97F4A7C15ULL) >> 32);
}

uint32_t compute_crc32(std::string_view bytes);

}  // namespace varlo
