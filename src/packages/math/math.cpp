// Functions of floats, computed by the C library in double precision; and random().
#include <cmath>

#include "base/clock.h"
#include "efuns/efunctions.h"

namespace varlo {
namespace {

// The argument must be a float on top of the stack. It is widened to double for the call, and the
// result is rounded to float and overwrites it, so the stack keeps its height.
void replace_top(double (*function)(double)) {
    sp->u.real = static_cast<float>(function(sp->u.real));
}

// The limits -1 and 1 themselves are accepted. This has to run before replace_top() overwrites the
// argument.
void require_sine_range(const char* efun) {
    if (sp->u.real < -1) error("math: %s(x) with (x < -1.0)\n", efun);
    if (sp->u.real > 1) error("math: %s(x) with (x > 1.0)\n", efun);
}

// Zero is refused too, as it has no finite logarithm. f_sqrt() accepts it.
void require_positive(const char* efun) {
    if (sp->u.real <= 0) error("math: %s(x) with (x <= 0.0)\n", efun);
}

}  // namespace

void f_cos() {
    replace_top(std::cos);
}

void f_sin() {
    replace_top(std::sin);
}

void f_tan() {
    replace_top(std::tan);
}

void f_atan() {
    replace_top(std::atan);
}

void f_exp() {
    replace_top(std::exp);
}

void f_floor() {
    replace_top(std::floor);
}

void f_ceil() {
    replace_top(std::ceil);
}

void f_asin() {
    require_sine_range("asin");
    replace_top(std::asin);
}

void f_acos() {
    require_sine_range("acos");
    replace_top(std::acos);
}

void f_sqrt() {
    if (sp->u.real < 0) error("math: sqrt(x) with (x < 0.0)\n");
    replace_top(std::sqrt);
}

void f_log() {
    require_positive("log");
    replace_top(std::log);
}

void f_log10() {
    require_positive("log10");
    replace_top(std::log10);
}

void f_pow() {
    const auto args = efun_arguments();
    // The explicit template arguments widen both floats. Without them the float overload would be
    // chosen and compute in single precision.
    efun_return(
        args,
        real_cell(static_cast<float>(std::pow<double, double>(args[0].u.real, args[1].u.real))));
}

void f_random() {
    // A limit of zero or less gives 0 without asking random_number().
    const int limit = sp->u.number;
    *sp = number_cell(limit > 0 ? random_number(limit) : 0);
}

}  // namespace varlo
