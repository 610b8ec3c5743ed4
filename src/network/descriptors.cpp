#include "network/descriptors.h"

#include <arpa/inet.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/settings.h"

namespace varlo {

bool keep_if_watchable(int fd, const char* opener) {
    if (fd < FD_SETSIZE) return true;
    debug_message("%s: too many open descriptors; closed descriptor %d.\n", opener, fd);
    close(fd);
    return false;
}

bool close_descriptor(int fd) {
    FD_CLR(fd, &readmask);
    FD_CLR(fd, &writemask);
    // Linux has released the descriptor even when close() reports an interruption.
    return close(fd) == 0 || errno == EINTR;
}

bool set_socket_nonblocking(int fd) {
    int on = 1;
    if (ioctl(fd, FIONBIO, &on) == 0) return true;
    debug_perror("set_socket_nonblocking: ioctl");
    return false;
}

bool allow_address_reuse(int fd) {
    const int on = 1;
    return setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
}

sockaddr_in socket_address(in_addr_t host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = host;
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

sockaddr_in local_address(int port) {
    const char* host = text_setting(Setting::mud_ip);
    return socket_address(*host ? inet_addr(host) : htonl(INADDR_ANY), port);
}

address_text_t dotted_address(const sockaddr_in& address) {
    address_text_t dotted;
    inet_ntop(AF_INET, &address.sin_addr, dotted.text, sizeof dotted.text);
    return dotted;
}

address_text_t address_and_port(const sockaddr_in& address) {
    address_text_t both = dotted_address(address);
    const size_t length = std::strlen(both.text);
    std::snprintf(both.text + length, sizeof both.text - length, " %d", port_of(address));
    return both;
}

}  // namespace varlo
