// What objects and the master have told the parser. They are asked once, and again only after
// parse_refresh().
//
// An object's record goes when the object is destructed, so it is fetched anew after each call into
// LPC.
#pragma once

#include "values/array.h"
#include "values/object_record.h"

namespace varlo {

inline constexpr int PF_WORDS_LOADED = 0x1;
inline constexpr int PF_LIVING = 0x2;
inline constexpr int PF_HANDLER = 0x4;         // it has registered a rule
inline constexpr int PF_REMOTE_LIVINGS = 0x8;  // its rules reach users wherever they are
inline constexpr int PF_INV_ACCESSIBLE = 0x10;
inline constexpr int PF_INV_VISIBLE = 0x20;
inline constexpr int PF_REFRESH = 0x40;  // it is asked again at every parse, from now on

// The lists own their shared strings.
struct parse_info_t {
    int flags = 0;
    std::span<const char*> ids;
    std::span<const char*> plurals;
    std::span<const char*> adjs;
};

inline bool has_parser_flag(const object_t* ob, int flag) {
    return ob->pinfo && (ob->pinfo->flags & flag);
}

// The master's answer to parse_command_users(), counted.
inline array_t* master_user_list = &the_null_array;

// Raises for an object that has not called parse_init().
void check_known_to_parser(const object_t* ob);

bool needs_interrogation(const object_t* ob);
void interrogate_object(object_t* ob);
void ask_about_remote_livings(object_t* handler);

// Brings the list of users and the literals up to date.
void interrogate_master();
void mark_master_answers();

}  // namespace varlo
