// The objects that a sentence can refer to, and the words that they answer to. Both tables are
// filled at most once in a parse, and do not change until it ends.
//
// They hold no references to the objects, since no object's record is freed while LPC code runs. A
// candidate may have been destructed.
#pragma once

#include <bitset>
#include <string_view>

#include "values/lpc.h"

namespace varlo {

inline constexpr int MAX_CANDIDATES = 1024;
inline constexpr int NO_CANDIDATE = -1;

// A set of candidates, by their place in the table.
using bitvec_t = std::bitset<MAX_CANDIDATES>;

// The optional arguments of parse_sentence(), which stay on the stack. Either may be null.
inline const array_t* parse_env = nullptr;
inline const mapping_t* parse_nicks = nullptr;
inline object_t* parse_user = nullptr;

inline object_t* loaded_objects[MAX_CANDIDATES];
inline int num_objects = 0;
inline int me_object = NO_CANDIDATE;
inline bitvec_t cur_livings;
inline bitvec_t cur_accessible;

struct hash_entry_t {
    const char* name = nullptr;  // shared
    // The candidates that have the word as a name, as a plural and as an adjective.
    bitvec_t noun;
    bitvec_t plural;
    bitvec_t adj;
    bool is_adjective = false;  // "my" is one even for a user who has nothing
    bool is_unresolved_nickname = false;
};

// Does nothing when this parse has loaded them already. It calls into LPC.
void load_objects();
void unload_objects();
void mark_word_table();

// Null for a word that no candidate has.
const hash_entry_t* find_word(std::string_view word);

// The users in other places come last in the table, and only some handlers reach them.
bitvec_t all_objects(bool remote_too);

// The first member of the set from this place on, or NO_CANDIDATE.
int next_member(const bitvec_t& set, int from = 0);

// Calls visit(candidate) for each member in order. It may take the member out of the set.
template <class Visit>
void for_each_member(const bitvec_t& set, Visit visit) {
    for (int i = next_member(set); i != NO_CANDIDATE; i = next_member(set, i + 1)) visit(i);
}

// Pushes an array with so many zeros, followed by the members from the last to the first.
void push_bitvec_as_array(const bitvec_t& set, int zeros_in_front = 0);

}  // namespace varlo
