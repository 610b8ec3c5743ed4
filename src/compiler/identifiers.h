// The table of names. Reserved words, efuns and simulated efuns stay in it for good; every other
// entry, and every meaning that a file gives to a permanent one, goes when the compile ends.
#pragma once

#include <cstdint>
#include <string_view>

namespace varlo {

struct defn_t;

inline constexpr uint16_t IHE_RESWORD = 0x8000;
inline constexpr uint16_t IHE_EFUN = 0x4000;
inline constexpr uint16_t IHE_SIMUL = 0x2000;
inline constexpr uint16_t IHE_PERMANENT = 0x1000;  // it was a simulated efun once
inline constexpr uint16_t IHE_TOKEN_MASK = 0x0FFF;

// The meanings of a name, each -1 when it has none of that sort.
struct defined_name_t {
    int local_num = -1;
    int global_num = -1;
    int efun_num = -1;  // row of predefs
    int function_num = -1;
    int simul_num = -1;
    int class_num = -1;
};

struct ident_hash_elem_t {
    const char* name = nullptr;  // the table's own copy
    uint16_t token = 0;          // IHE_* flags, and a reserved word's token
    uint16_t sem_value = 0;      // a reserved word's value
    uint32_t hash = 0;
    size_t name_length = 0;
    ident_hash_elem_t* next = nullptr;
    ident_hash_elem_t* next_dirty = nullptr;
    defined_name_t dn;
    // The preprocessor shares the table, so that a name in the source costs one search.
    defn_t* macro = nullptr;
    bool macro_is_predefined = false;
    bool is_permanent = false;
    bool is_dirty = false;  // the end of the compile will drop or clean it

    bool has_meaning() const {
        // The sign bit survives only if every number is -1.
        return (token & IHE_RESWORD) || (dn.local_num & dn.global_num & dn.efun_num &
                                         dn.function_num & dn.simul_num & dn.class_num) >= 0;
    }
};

void init_identifiers();

// The entry, with or without a meaning, or null.
ident_hash_elem_t* find_ident(std::string_view name);
// Null unless the name has a meaning.
ident_hash_elem_t* lookup_ident(std::string_view name);
// For a name that is about to get a meaning for this compile.
ident_hash_elem_t* find_or_add_ident(std::string_view name);
// For a name that stays. The caller sets IHE_EFUN or IHE_SIMUL on it.
ident_hash_elem_t* find_or_add_perm_ident(std::string_view name);
void free_unused_identifiers();

void mark_identifiers();

}  // namespace varlo
