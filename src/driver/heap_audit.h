// check_memory(): counts every reference again from the roots, and reports where the counts differ
// and which blocks nobody owns.
#pragma once

namespace varlo {

inline constexpr int AUDIT_WITH_TOTALS = 1;
inline constexpr int AUDIT_GUARDS_ONLY = 2;

// Pushes the report.
void check_all_blocks(int flags);

}  // namespace varlo
