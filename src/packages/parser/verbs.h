// The verbs, and the rules that objects have registered for them.
//
// A verb is never removed. A rule holds no reference to its handler, and goes when that does.
#pragma once

#include "packages/parser/rules.h"

namespace varlo {

struct object_t;

struct verb_node_t {
    rule_t rule;
    object_t* handler = nullptr;
    verb_node_t* next = nullptr;  // the next older rule
    bool is_removed = false;      // a running parse can still meet it
};

struct verb_t {
    verb_t* next = nullptr;            // in its bucket
    const char* real_name = nullptr;   // shared; what the player types
    const char* match_name = nullptr;  // shared; what the names of the applies are made from
    verb_node_t* node = nullptr;       // the newest rule
    verb_t* real = nullptr;            // in a synonym, the verb whose rules it uses
    bool has_objects = false;          // some rule has had an object token
};

// The bucket in which the verbs with this shared real_name are, among others.
verb_t* verbs_like(const char* real_name);

void remove_rules_of(const object_t* handler);

// Between these two calls, a rule that is removed stays in memory and leads on to the older ones.
void keep_removed_rules();
void free_removed_rules();

void mark_verbs();

}  // namespace varlo
