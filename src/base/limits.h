// The limits that are fixed when the driver is built, and the working copies of the configured
// ones.
#pragma once

namespace varlo {

inline constexpr int EVALUATOR_STACK_SIZE = 1000;
inline constexpr int MAX_CALL_DEPTH = 75;
inline constexpr int MAX_LOCAL_VARIABLES = 25;
inline constexpr int MAX_SAVE_SVALUE_DEPTH = 25;
inline constexpr int LARGEST_PRINTABLE_STRING = 8192;
inline constexpr int MESSAGE_BUFFER_SIZE = 4096;
inline constexpr int APPLY_CACHE_BITS = 11;
inline constexpr int CALLOUT_CYCLE_SIZE = 32;
inline constexpr int LIVING_HASH_SIZE = 256;
inline constexpr int HEART_BEAT_CHUNK = 32;
inline constexpr int HEARTBEAT_INTERVAL = 1'000'000;  // microseconds

// Start-up copies these from the settings. Only max_cost changes afterwards.
inline int max_array_size = 0;
inline int max_buffer_size = 0;
inline int max_mapping_size = 0;
inline int max_string_length = 0;
inline int max_cost = 0;

// The tests of the driver's own invariants that are too dear for a hot path run only when this is
// set, which the sanitize preset does.
#ifdef VARLO_INTERNAL_CHECKS
inline constexpr bool INTERNAL_CHECKS = true;
#else
inline constexpr bool INTERNAL_CHECKS = false;
#endif

}  // namespace varlo
