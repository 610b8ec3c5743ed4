// What can be fuzzed. Each subject has a folder of its name in seeds/.
#pragma once

#include <span>
#include <string_view>

namespace varlo::fuzz {

struct Subject {
    const char* name;
    void (*run)(std::string_view input);
    int budget = 200'000;  // of each top-level execution
    bool is_mutated_by_grammar = false;
};

extern const std::span<const Subject> subjects;

}  // namespace varlo::fuzz
