// Host names, looked up by a process of their own so that the driver never waits for one.
//
// A request is three big-endian words and a text with its NUL: the number 2, the length of all that
// follows the second word, and 0 for an address or 1 for a host name. A reply is a line: the text
// of the request, a blank, and the answer or "0".
#pragma once

#include <netinet/in.h>

#include "values/lpc.h"

namespace varlo {

// Does nothing while there is a link. Only the call at start-up may wait for the connection.
void init_addr_server(const char* host, int port, bool may_wait);

void watch_address_server();
void serve_address_server();

// Asks for a new user's host name, for the cache.
void query_addr_name(const sockaddr_in& address);
// A shared string, or null when the name is not known.
const char* cached_host_name(const sockaddr_in& address);

// Starts a lookup for the current object and returns its number. When that cannot be done, it calls
// back at once and returns 0.
int query_addr_number(std::string_view name, const svalue_t& call_back);

// The cache of names, and the lookups that are pending.
void mark_iptable();

}  // namespace varlo
