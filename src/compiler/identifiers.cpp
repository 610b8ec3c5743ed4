/*
 * Keeps the table of names and what each one means to the compiler, as a reserved word, an efun or
 * something a compile defines. Permanent entries have blocks of their own and outlast a compile,
 * while the rest lie in an arena. find_or_add_ident records what it hands out on the dirty list,
 * and free_unused_identifiers walks that list to unhook or reset the entries. init_identifiers has
 * to run before any lookup, because it allocates the buckets.
 */
#include "compiler/identifiers.h"

#include "base/text.h"
#include "compiler/arena.h"
#include "compiler/grammar.h"
#include "compiler/instructions.h"
#include "compiler/types.h"
#include "values/marks.h"

namespace varlo {
namespace {

struct reserved_word_t {
    std::string_view word;
    uint16_t token;
    // Becomes the entry's sem_value: the type for a TYPE_WORD, the flags for a MODIFIER_WORD, and
    // 0 for the other words.
    uint16_t value = 0;
};

constexpr reserved_word_t reswords[] = {
    {"__TREE__", K_TREE},
    {"array", K_ARRAY},
    {"asm", K_ASM},
    {"break", K_BREAK},
    {"buffer", TYPE_WORD, TYPE_BUFFER},
    {"case", K_CASE},
    {"catch", K_CATCH},
    {"class", K_CLASS},
    {"continue", K_CONTINUE},
    {"default", K_DEFAULT},
    {"do", K_DO},
    {"efun", K_EFUN},
    {"else", K_ELSE},
    {"float", TYPE_WORD, TYPE_FLOAT},
    {"for", K_FOR},
    {"foreach", K_FOREACH},
    {"function", TYPE_WORD, TYPE_FUNCTION},
    {"if", K_IF},
    {"in", K_IN},
    {"inherit", K_INHERIT},
    {"int", TYPE_WORD, TYPE_INT},
    {"mapping", TYPE_WORD, TYPE_MAPPING},
    {"mixed", TYPE_WORD, TYPE_MIXED},
    {"new", K_NEW},
    {"nomask", MODIFIER_WORD, DECL_NOMASK},
    {"object", TYPE_WORD, TYPE_OBJECT},
    {"parse_command", K_PARSE_COMMAND},
    {"private", MODIFIER_WORD, DECL_PRIVATE},
    {"protected", MODIFIER_WORD, DECL_PROTECTED},
    {"public", MODIFIER_WORD, DECL_PUBLIC},
    {"return", K_RETURN},
    {"sscanf", K_SSCANF},
    {"static", MODIFIER_WORD, DECL_NOSAVE | DECL_PROTECTED},
    {"string", TYPE_WORD, TYPE_STRING},
    {"switch", K_SWITCH},
    {"time_expression", K_TIME_EXPRESSION},
    {"varargs", MODIFIER_WORD, DECL_VARARGS},
    {"void", TYPE_WORD, TYPE_VOID},
    {"while", K_WHILE},
};

constexpr size_t NUM_BUCKETS = 4096;

// A bucket has the entries of this compile, newest first, and then the permanent ones.
ident_hash_elem_t** ident_hash_table = nullptr;
// Every entry that this compile has made or may have given a meaning, newest first.
ident_hash_elem_t* ident_dirty_list = nullptr;
arena_t compile_entries{"identifiers"};

// Returns a reference, so that callers can replace the head of the bucket. A hash of 5000 leads to
// bucket 904.
ident_hash_elem_t*& bucket_of(uint32_t hash) {
    return ident_hash_table[hash % NUM_BUCKETS];
}

// An entry's name lies right behind it.
size_t entry_size(std::string_view name) {
    // The extra byte is for the closing zero: "int" needs four bytes behind the entry.
    return sizeof(ident_hash_elem_t) + name.size() + 1;
}

// memory must have at least entry_size(name) bytes. The name is copied, so the caller's text need
// not outlive the call.
ident_hash_elem_t* make_entry(void* memory, std::string_view name, uint32_t hash) {
    auto* entry = new (memory) ident_hash_elem_t{};
    char* copy = reinterpret_cast<char*>(entry + 1);
    *std::copy(name.begin(), name.end(), copy) = '\0';
    entry->name = copy;
    entry->name_length = name.size();
    entry->hash = hash;
    return entry;
}

// Starts at whichever entry it is given, so it can search just the tail of a bucket. The hashes
// are compared first, which spares most comparisons of text, and the end of the chain gives null.
ident_hash_elem_t* search(ident_hash_elem_t* entry, std::string_view name, uint32_t hash) {
    for (; entry; entry = entry->next) {
        if (entry->hash == hash && name == std::string_view(entry->name, entry->name_length)) break;
    }
    return entry;
}

void forget_meanings_of_compile(ident_hash_elem_t* entry) {
    // The efun and simul numbers are carried over, and the members not named here return to their
    // defaults.
    entry->dn = {.efun_num = entry->dn.efun_num, .simul_num = entry->dn.simul_num};
    if (!entry->macro_is_predefined) entry->macro = nullptr;
    entry->is_dirty = false;
}

}  // namespace

void init_identifiers() {
    ident_hash_table = static_cast<ident_hash_elem_t**>(debugcalloc(
        NUM_BUCKETS, sizeof(ident_hash_elem_t*), TAG_IDENTIFIER_TABLE, "init_identifiers"));
    for (const reserved_word_t& reserved : reswords) {
        ident_hash_elem_t* entry = find_or_add_perm_ident(reserved.word);
        // Plain assignment is enough for the first pass, but the efun loop uses |= so that a
        // reserved word which is also an efun keeps its token.
        entry->token = IHE_RESWORD | reserved.token;
        entry->sem_value = reserved.value;
    }
    for (int row = 0; row < std::ssize(predefs); ++row) {
        if (is_internal_efun(row)) continue;
        ident_hash_elem_t* entry = find_or_add_perm_ident(predefs[row].word);
        entry->token |= IHE_EFUN;
        entry->dn.efun_num = row;
    }
}

ident_hash_elem_t* find_ident(std::string_view name) {
    const uint32_t hash = hash_text(name);
    return search(bucket_of(hash), name, hash);
}

ident_hash_elem_t* lookup_ident(std::string_view name) {
    ident_hash_elem_t* entry = find_ident(name);
    // An entry can exist without a meaning, for example a permanent one after its compile is over,
    // and counts as not found.
    return entry && entry->has_meaning() ? entry : nullptr;
}

ident_hash_elem_t* find_or_add_ident(std::string_view name) {
    const uint32_t hash = hash_text(name);
    ident_hash_elem_t* entry = search(bucket_of(hash), name, hash);
    if (!entry) {
        entry = make_entry(compile_entries.allocate(entry_size(name)), name, hash);
        // The new entry becomes the head of its bucket, so the compile's entries stay ahead of the
        // permanent ones.
        entry->next = std::exchange(bucket_of(hash), entry);
    }
    // An entry may join the list only once. Adding it again would overwrite next_dirty and cut off
    // or loop the chain. Permanent entries join too, as the caller may give them a meaning that
    // must be undone.
    if (!entry->is_dirty) {
        entry->is_dirty = true;
        entry->next_dirty = std::exchange(ident_dirty_list, entry);
    }
    return entry;
}

ident_hash_elem_t* find_or_add_perm_ident(std::string_view name) {
    const uint32_t hash = hash_text(name);
    // link moves past the entries of the current compile to the first permanent one, or to the
    // null at the end. An entry of the same name made by the compile is therefore not found, and a
    // permanent one is added behind it.
    ident_hash_elem_t** link = &bucket_of(hash);
    while (*link && !(*link)->is_permanent) link = &(*link)->next;
    if (ident_hash_elem_t* found = search(*link, name, hash)) return found;

    void* block = debugmalloc(entry_size(name), TAG_PERMANENT_IDENTIFIER, "find_or_add_perm_ident");
    ident_hash_elem_t* entry = make_entry(block, name, hash);
    entry->is_permanent = true;
    // Inserting here and not at the head matters to free_unused_identifiers: it cuts a bucket off
    // up to a compile entry, and would lose a permanent one standing in front.
    entry->next = std::exchange(*link, entry);
    return entry;
}

void free_unused_identifiers() {
    // With c2, c1 and a permanent p in a bucket, c2 comes first and leaves c1 as the head, then c1
    // leaves p.
    for (ident_hash_elem_t* entry = ident_dirty_list; entry; entry = entry->next_dirty) {
        if (entry->is_permanent) {
            forget_meanings_of_compile(entry);
        } else {
            // Whatever was newer in its bucket has gone already.
            bucket_of(entry->hash) = entry->next;
        }
    }
    ident_dirty_list = nullptr;
    // Must follow the loop, which reads next and next_dirty from entries inside the arena.
    compile_entries.release();
}

void mark_identifiers() {
    claim_block(ident_hash_table, TAG_IDENTIFIER_TABLE);
    for (const ident_hash_elem_t* entry : std::span(ident_hash_table, NUM_BUCKETS)) {
        for (; entry; entry = entry->next) {
            // The compile's own entries lie in the arena and have no separate block to claim.
            if (entry->is_permanent) claim_block(entry, TAG_PERMANENT_IDENTIFIER);
            if (entry->macro_is_predefined) claim_block(entry->macro, TAG_PREDEFINES);
        }
    }
}

}  // namespace varlo
