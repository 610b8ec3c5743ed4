// Changes LPC source so that it still compiles, nearly always.
//
// The program includes <program.h>, which declares the names that the grammar uses. Only its lines
// of the form "    catch { ... };" are touched, and the functions that have them take x and y.
#pragma once

#include <string>
#include <string_view>

namespace varlo::fuzz {

std::string mutate_program(std::string_view source, unsigned seed);

}  // namespace varlo::fuzz
