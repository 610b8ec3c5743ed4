// LPC's 32-bit arithmetic, defined for every operand. The evaluator, the constant folder and #if
// all compute through these, so that they agree.
#pragma once

#include <cstdint>

namespace varlo {

constexpr int wrapping_add(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int wrapping_subtract(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int wrapping_multiply(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

constexpr int wrapping_negate(int a) {
    return wrapping_subtract(0, a);
}

// The divisor must not be 0. The processor traps on the lowest int divided by -1.
constexpr int wrapping_divide(int a, int b) {
    return b == -1 ? wrapping_negate(a) : a / b;
}

constexpr int wrapping_remainder(int a, int b) {
    return b == -1 ? 0 : a % b;
}

constexpr int shift_left(int a, int count) {
    return static_cast<int>(static_cast<uint32_t>(a) << (count & 31));
}

constexpr int shift_right(int a, int count) {
    return a >> (count & 31);
}

constexpr int saturate_to_int(int64_t n) {
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int>(n);
}

// Truncates toward zero. What is out of range saturates, and NaN counts as too large.
constexpr int real_to_int(float real) {
    if (real <= -2147483648.0F) return INT32_MIN;
    return real < 2147483648.0F ? static_cast<int>(real) : INT32_MAX;
}

}  // namespace varlo
