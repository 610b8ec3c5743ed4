// The system's resolver.
#pragma once

#include "protocol.h"

namespace address_server {

// A host name or a dotted IPv4 address, or the empty text. This may take a long time, and may run
// in several threads at once.
std::string look_up(const Request& request);

}  // namespace address_server
