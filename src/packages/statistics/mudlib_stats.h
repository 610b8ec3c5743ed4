// Usage figures for each domain and author, and the two files that keep them between runs.
#pragma once

#include "values/object_record.h"

namespace varlo {

// Asks the master whose a new or renamed object is, and counts it against them.
void init_stats_for_object(object_t* ob);
void set_backbone_domain(const char* name);
void set_master_author(const char* name);

void mudlib_stats_decay();
void restore_stat_files();
// Does nothing until they have been restored.
void save_stat_files();

void mark_mudlib_stats();

}  // namespace varlo
