// Host names, looked up by a process of their own so that the driver never waits for one.
#pragma once

namespace varlo {

// Does nothing while there is a link. Only the call at start-up may wait for the connection.
void init_addr_server(const char* host, int port, bool may_wait);

// The cache of names, and the lookups that are pending.
void mark_iptable();

}  // namespace varlo
