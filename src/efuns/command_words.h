// The English that parse_command() knows: the words for numbers, and the plurals of names.
#pragma once

#include <optional>
#include <string_view>

#include "values/lpc.h"

namespace varlo {

// 21 for "twentyone" and -21 for "twentyfirst". The words go from 1 to 99.
std::optional<int> number_of_word(std::string_view word);

// A string value: "bags of gold" for "bag of gold", and "red balls" for "red ball".
[[nodiscard]] svalue_t parse_to_plural(std::string_view name);

}  // namespace varlo
