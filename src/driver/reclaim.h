// The search for references that keep destructed objects in memory.
#pragma once

namespace varlo {

// Drops them, and returns how many there were.
int reclaim_objects();

}  // namespace varlo
