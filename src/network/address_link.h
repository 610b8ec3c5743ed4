// The connection to the address server, as address_client.cpp and address_link.cpp share it.
#pragma once

#include <string_view>

namespace varlo {

inline constexpr size_t MAX_LOOKUP_LENGTH = 87;

// False when there is no link, or it cannot take the request. The asker is named in the trace.
bool send_lookup(std::string_view text, const char* asker);

// One line from the server. This calls into LPC but never raises.
void handle_lookup_reply(const char* key, const char* answer);

}  // namespace varlo
