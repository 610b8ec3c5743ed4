// crypt() and oldcrypt(). Games keep what crypt() returns in their save files, so nothing about the
// hash may ever change: not its constants, its odd byte order or the stale bytes that it reads.
#include <crypt.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "base/bytes.h"
#include "base/clock.h"
#include "efuns/efunctions.h"

namespace varlo {
namespace {

using bytes_t = std::span<const uint8_t>;
using digest_t = std::array<uint8_t, 16>;
using salt_t = std::array<uint8_t, 4>;

constexpr size_t MAX_DIGEST_INPUT = 55;
constexpr std::string_view PASSWORD_SUFFIX = "Vrlo";
// Turns a salt text that is no hash into salt bytes.
constexpr std::string_view SALT_OF_SALTS = "bacaeaga!````````````````````````````````";
constexpr std::string_view SALT_ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ./";
constexpr size_t ENCODED_SALT_SIZE = 8;
constexpr size_t HASH_TEXT_SIZE = 41;

const std::array<uint32_t, 64> SINES = [] {
    std::array<uint32_t, 64> sines{};
    for (int i = 0; i < 64; ++i)
        sines[i] = static_cast<uint32_t>(std::abs(std::sin(i + 1.0)) * 0x1p32);
    return sines;
}();

// One block of MD5 (RFC 1321), but with its words big-endian.
digest_t MD5Digest(bytes_t input) {
    static constexpr int ROTATIONS[4][4] = {
        {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    static constexpr std::array<uint32_t, 4> INITIAL = {0x67452301, 0xEFCDAB89, 0x98BADCFE,
                                                        0x10325476};

    uint8_t block[64] = {};
    std::ranges::copy(input, block);
    uint32_t words[16];
    for (size_t i = 0; i < 16; ++i) words[i] = load_be32(&block[4 * i]);
    words[input.size() / 4] |= 0x80U << (8 * (input.size() % 4));
    words[14] = static_cast<uint32_t>(8 * input.size());

    std::array<uint32_t, 4> state = INITIAL;
    for (int step = 0; step < 64; ++step) {
        const auto [a, b, c, d] = state;
        const int round = step / 16;
        const uint32_t mixed[] = {(b & c) | (~b & d), (b & d) | (c & ~d), b ^ c ^ d, c ^ (b | ~d)};
        const int word[] = {step, 5 * step + 1, 3 * step + 5, 7 * step};
        const uint32_t sum = a + mixed[round] + SINES[step] + words[word[round] % 16];
        state = {d, b + std::rotl(sum, ROTATIONS[round][step % 4]), b, c};
    }

    digest_t digest;
    for (size_t i = 0; i < 4; ++i) store_be32(&digest[4 * i], INITIAL[i] + state[i]);
    return digest;
}

// One digest's worth of input, which makes room for more by digesting what it has.
struct crunch_buffer_t {
    std::array<uint8_t, MAX_DIGEST_INPUT> bytes{};
    size_t filled = 0;

    void append(bytes_t addition) {
        if (filled + addition.size() <= bytes.size()) return fill_with(addition);
        while (!addition.empty()) {
            if (filled > sizeof(digest_t)) {
                const digest_t digest = MD5Digest({bytes.data(), filled});
                filled = 0;
                fill_with(digest);
            }
            const size_t count = std::min(addition.size(), bytes.size() - filled);
            fill_with(addition.first(count));
            addition = addition.subspan(count);
        }
    }

    void append_with_terminator(std::string_view text) {
        append({reinterpret_cast<const uint8_t*>(text.data()), text.size() + 1});
    }

    void fill_with(bytes_t piece) {
        std::ranges::copy(piece, bytes.begin() + filled);
        filled += piece.size();
    }
};

digest_t hash_password(std::string_view password, const salt_t& salt) {
    crunch_buffer_t buffer;
    buffer.append_with_terminator(password);
    buffer.append_with_terminator(PASSWORD_SUFFIX);
    buffer.append(salt);

    // The rounds make guessing slow.
    auto stirred = buffer.bytes;
    digest_t digest{};
    for (size_t round = 3000 + 11 * password.size(); round > 0; --round) {
        digest = MD5Digest(stirred);
        std::ranges::copy(
            digest, stirred.begin() + (round + password.size()) % (stirred.size() - digest.size()));
    }
    buffer.append(digest);
    return MD5Digest(buffer.bytes);
}

// Two characters from "`" to "o" for each byte, the low four bits first.
char* encode(char* to, bytes_t bytes) {
    for (const uint8_t byte : bytes) {
        *to++ = static_cast<char>('`' + (byte & 0xF));
        *to++ = static_cast<char>('`' + (byte >> 4));
    }
    return to;
}

salt_t decode(std::string_view hash) {
    salt_t salt;
    for (size_t i = 0; i < salt.size(); ++i) {
        salt[i] = static_cast<uint8_t>((hash[2 * i] & 0xF) | (hash[2 * i + 1] & 0xF) << 4);
    }
    return salt;
}

salt_t getsalt(std::string_view text) {
    if (text.size() > ENCODED_SALT_SIZE && text[ENCODED_SALT_SIZE] == '!') return decode(text);
    const digest_t digest = hash_password(text, decode(SALT_OF_SALTS));
    salt_t salt;
    salt.fill(static_cast<uint8_t>(text.size()));
    for (size_t i = 0; i < digest.size(); ++i) salt[i % salt.size()] += digest[i];
    return salt;
}

char* custom_crypt(std::string_view password, std::string_view salt_text) {
    const salt_t salt = getsalt(salt_text);
    char* hash = int_new_string(HASH_TEXT_SIZE, "f_crypt");
    char* end = encode(hash, salt);
    *end++ = '!';
    encode(end, hash_password(password, salt));
    return hash;
}

// The salt that was given, or if that is too short a random one, written into room.
const char* salt_or_random(const svalue_t& given, std::span<char> room) {
    if (given.type == T_STRING && given.u.string[0] && given.u.string[1]) return given.u.string;
    for (char& c : room) c = SALT_ALPHABET[random_number(SALT_ALPHABET.size())];
    room.back() = '\0';
    return room.data();
}

}  // namespace

void f_crypt() {
    const auto args = efun_arguments();
    char room[ENCODED_SALT_SIZE + 1];
    efun_return(
        args, malloced_string_cell(custom_crypt(args[0].u.string, salt_or_random(args[1], room))));
}

void f_oldcrypt() {
    const auto args = efun_arguments();
    char room[3];
    const char* chosen = salt_or_random(args[1], room);
    const char salt[] = {chosen[0], chosen[1], '\0'};
    const char* hash = crypt(args[0].u.string, salt);
    if (!hash) bad_arg(2, EFUN_oldcrypt);
    efun_return(args, malloced_string_cell(int_string_copy(hash, "f_oldcrypt")));
}

}  // namespace varlo
