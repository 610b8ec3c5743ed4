/*
 * Answers a request through getaddrinfo() and getnameinfo(), for IPv4 alone. look_up() chooses the
 * direction: a host name leads to the first address found for it, in dotted form, and an address
 * leads to its name. A name found that way is looked up once more in the forward direction, and
 * must lead back to the address. Failures on either path end in the empty text, and no state is
 * kept between calls.
 */
#include "lookup.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <vector>

namespace address_server {
namespace {

// Without the terminator, for which the buffer has one byte more.
constexpr size_t MAX_HOST_NAME = 255;

std::vector<in_addr> addresses_of(const char* name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the same address from being listed once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return {};
    std::vector<in_addr> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        // The address is copied out, since freeaddrinfo() releases the list. The cast holds
        // because the hints allow AF_INET alone.
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
    }
    freeaddrinfo(found);
    return addresses;
}

std::string address_of(const std::string& name) {
    const std::vector<in_addr> addresses = addresses_of(name.c_str());
    if (addresses.empty()) return "";
    char dotted[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &addresses.front(), dotted, sizeof dotted);
}

// Whoever owns an address chooses its name, and games ban by name. So a name counts only if it
// leads back to the address, and is not just another way to spell it.
bool can_be_believed(const std::string& name, in_addr address) {
    const auto is_visible = [](unsigned char c) { return c > ' ' && c != 0x7f; };
    in_addr spelled;
    if (!std::ranges::all_of(name, is_visible) || inet_aton(name.c_str(), &spelled)) return false;
    return std::ranges::any_of(addresses_of(name.c_str()),
                               [&](in_addr other) { return other.s_addr == address.s_addr; });
}

std::string name_of(const std::string& dotted) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, dotted.c_str(), &address.sin_addr) != 1) return "";
    char name[MAX_HOST_NAME + 1];
    // NI_NAMEREQD makes an address without a name an error; otherwise its digits would come back
    // as the name.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, name, sizeof name,
                    nullptr, 0, NI_NAMEREQD) != 0) {
        return "";
    }
    return can_be_believed(name, address.sin_addr) ? name : "";
}

}  // namespace

std::string look_up(const Request& request) {
    return request.want == Want::name ? name_of(request.text) : address_of(request.text);
}

}  // namespace address_server
