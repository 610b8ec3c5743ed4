// The domain and the author that an object, an array or a mapping is counted against. The lists of
// them are kept by packages/statistics/.
#pragma once

#include "base/arithmetic.h"

namespace varlo {

struct mudlib_stats_t {
    const char* name = nullptr;  // shared
    mudlib_stats_t* next = nullptr;
    int moves = 0;
    int heart_beats = 0;
    int size_array = 0;
    int errors = 0;
    int objects = 0;
};

struct statgroup_t {
    mudlib_stats_t* domain = nullptr;
    mudlib_stats_t* author = nullptr;
};

inline void add_to_stats(const statgroup_t& group, int mudlib_stats_t::*counter, int amount) {
    if (group.domain) group.domain->*counter = wrapping_add(group.domain->*counter, amount);
    if (group.author) group.author->*counter = wrapping_add(group.author->*counter, amount);
}

inline void add_moves(const statgroup_t& group, int amount) {
    add_to_stats(group, &mudlib_stats_t::moves, amount);
}
inline void add_heart_beats(const statgroup_t& group, int amount) {
    add_to_stats(group, &mudlib_stats_t::heart_beats, amount);
}
inline void add_array_size(const statgroup_t& group, int amount) {
    add_to_stats(group, &mudlib_stats_t::size_array, amount);
}
inline void add_errors(const statgroup_t& group, int amount) {
    add_to_stats(group, &mudlib_stats_t::errors, amount);
}
inline void add_objects(const statgroup_t& group, int amount) {
    add_to_stats(group, &mudlib_stats_t::objects, amount);
}

}  // namespace varlo
