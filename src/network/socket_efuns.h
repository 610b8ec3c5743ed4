// The sockets that LPC code opens. It knows them by their row in the table, not by the descriptor.
#pragma once

namespace varlo {

struct object_t;

// For an owner that is destructed or reloaded.
void close_referencing_sockets(object_t* owner);
// For shutdown: no callback runs.
void close_all_sockets();

void mark_sockets();

}  // namespace varlo
