// The list of all domains and the list of all authors. An entry lives as long as the process.
#pragma once

#include <string_view>

#include "values/statgroup.h"
#include "values/word_map.h"

namespace varlo {

struct stat_list_t {
    const char* file_name;  // in the log directory
    mudlib_stats_t* newest = nullptr;
    word_map_t<mudlib_stats_t*> by_name{TAG_INDEX, "mudlib stats by name"};
};

inline stat_list_t domains{"domain_stats"};
inline stat_list_t authors{"author_stats"};

// Null when there is none.
mudlib_stats_t* find_stat_entry(std::string_view name, const stat_list_t& list);
// Finds the entry, or makes it.
mudlib_stats_t* add_stat_entry(std::string_view name, stat_list_t& list);

template <class Visit>
void for_each_entry(const stat_list_t& list, Visit visit) {
    for (mudlib_stats_t* entry = list.newest; entry; entry = entry->next) visit(*entry);
}

}  // namespace varlo
