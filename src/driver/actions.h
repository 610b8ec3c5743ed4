// Commands: the verbs that objects give to the livings near them, and the names of those livings.
//
// An action hangs on the living that can use it, and holds no reference to the object that defined
// it. A move or a destruction takes it away first.
#pragma once

#include "values/object_record.h"

namespace varlo {

struct outbuffer_t;

inline constexpr int SENT_VERB_PREFIX = 0x1;       // the verb need only begin the line
inline constexpr int SENT_VERB_PREFIX_TAIL = 0x2;  // and query_verb() is the rest of the word
inline constexpr int SENT_FUNPTR = 0x4;

// An action, or the function that waits for a user's next line.
struct sentence_t {
    const char* verb = nullptr;  // shared; null for an input binding
    sentence_t* next = nullptr;
    object_t* ob = nullptr;  // counted only by an input binding
    string_or_func function{};
    int flags = 0;
};

inline int tot_alloc_sentence = 0;

// A record for a function name or pointer, which it holds a reference to.
[[nodiscard]] sentence_t* alloc_sentence(const svalue_t& function, object_t* ob);
void free_sentence(sentence_t* sentence);

// The function as a cell, with no reference of its own.
inline svalue_t function_of(const sentence_t* sentence) {
    return sentence->flags & SENT_FUNPTR ? function_cell(sentence->function.f)
                                         : shared_string_cell(sentence->function.s);
}

// Whatever frees an action says so here, for a parser that may be standing on it.
enum class ActionRemoval { none, by_remove_action, by_parting };
inline ActionRemoval illegal_sentence_action = ActionRemoval::none;
inline object_t* illegal_sentence_ob = nullptr;

// Takes from a living that is about to leave all that its environment and its neighbours gave it,
// and from them what it gave them.
void remove_shared_actions(object_t* leaving);
// For destruction: every action that ob defined, wherever it hangs.
void remove_actions_defined_by(object_t* ob);
// The actions that ob itself could use.
void free_actions_of(object_t* ob);

// command_parser.cpp

// Runs a line through ob's actions, with ob as the command giver. True when one took it. The line
// must lie where no LPC code can free or change it.
bool parse_command(std::string_view line, object_t* ob);
// Drops the notify_fail() message of a user.
void clear_notify(object_t* user);

// living_names.cpp

inline object_t* hashed_living[LIVING_HASH_SIZE] = {};
// With user, only among those that have had a connection. This can call the master.
object_t* find_living_object(const char* name, bool user);
// This also clears O_ENABLE_COMMANDS.
void remove_living_name(object_t* ob);
void stat_living_objects(outbuffer_t* out);

// Claims the record and counts its verb and function.
void mark_sentence(const sentence_t* sentence);
void mark_free_sentences();

}  // namespace varlo
