// What the driver and the address server say to each other.
//
// A request is three big-endian 32-bit words and a text that ends in a NUL. The words are the
// number 2, the length of all that follows the second word, and the kind of lookup. A reply is one
// line: the text, a blank, and the answer or "0". Replies come in any order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace address_server {

enum class Want { name = 0, address = 1 };

struct Request {
    Want want;
    std::string text;
};

// Cuts a stream of bytes into requests, however it arrives.
class RequestReader {
public:
    void add(std::string_view bytes) { buffered_ += bytes; }
    // Empty when no whole request is left, or the stream is broken.
    std::optional<Request> next();
    // Whether something has come that is no request. Nothing after it can be understood.
    bool broken() const { return broken_; }

private:
    std::string buffered_;
    bool broken_ = false;
};

// An empty answer means that nothing was found.
std::string reply_line(const Request& request, std::string_view answer);

}  // namespace address_server
