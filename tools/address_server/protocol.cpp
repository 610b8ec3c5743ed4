/*
 * Cuts buffered bytes into checked requests, and turns a request and its answer into a reply line.
 * Each call of next() takes at most one request from the front, and once broken_ is set it gives
 * nothing more.
 */
#include "protocol.h"

#include <cstdint>

namespace address_server {
namespace {

constexpr size_t WORD_SIZE = 4;
constexpr size_t HEADER_SIZE = 3 * WORD_SIZE;
constexpr uint32_t REQUEST_MARK = 2;
constexpr uint32_t MIN_LENGTH = WORD_SIZE + 1;
constexpr uint32_t MAX_LENGTH = MIN_LENGTH + 87;

// The text comes back in the reply, where these would end it or the line.
constexpr std::string_view SEPARATORS{" \r\n\0", 4};

uint32_t word_at(std::string_view bytes, size_t index) {
    uint32_t word = 0;
    // As unsigned char, a byte from 0x80 up is not sign-extended over the higher bits.
    for (const unsigned char byte : bytes.substr(index * WORD_SIZE, WORD_SIZE)) {
        word = word << 8 | byte;
    }
    return word;
}

}  // namespace

std::optional<Request> RequestReader::next() {
    if (broken_ || buffered_.size() < HEADER_SIZE) return std::nullopt;
    const uint32_t length = word_at(buffered_, 1);
    const uint32_t kind = word_at(buffered_, 2);
    // The header is checked before the rest has come, so a bad length is not waited for.
    broken_ = word_at(buffered_, 0) != REQUEST_MARK || length < MIN_LENGTH || length > MAX_LENGTH ||
              kind > static_cast<uint32_t>(Want::address);
    // The text "abc" gives length 4 + 3 + 1 = 8, so the request takes 16 bytes and its NUL is at
    // index 15.
    const size_t size = 2 * WORD_SIZE + length;
    if (broken_ || buffered_.size() < size) return std::nullopt;

    Request request{static_cast<Want>(kind), buffered_.substr(HEADER_SIZE, length - MIN_LENGTH)};
    broken_ =
        buffered_[size - 1] != '\0' || request.text.find_first_of(SEPARATORS) != SEPARATORS.npos;
    if (broken_) return std::nullopt;
    buffered_.erase(0, size);
    return request;
}

std::string reply_line(const Request& request, std::string_view answer) {
    return request.text + ' ' + std::string(answer.empty() ? "0" : answer) + '\n';
}

}  // namespace address_server
