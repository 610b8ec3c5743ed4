// The string table of the program being compiled. Each slot holds one reference to its string, and
// is given up when folding has taken away its last use.
#include <algorithm>
#include <functional>

#include "compiler/compiler.h"
#include "values/stralloc.h"
#include "values/word_map.h"

namespace varlo {

namespace {

constexpr int MAX_STRINGS = UINT16_MAX;

struct string_use_t {
    int slot;
    int count;
};

word_map_t<string_use_t> uses{TAG_COMPILER, "store_prog_string"};
// A heap: the lowest empty slot is the next to be filled.
mem_block_t<int> empty_slots;

int take_slot() {
    if (empty_slots.empty()) {
        mem_block<CB_STRINGS>.push_back(nullptr);
        return mem_block<CB_STRINGS>.size() - 1;
    }
    std::ranges::pop_heap(empty_slots, std::greater{});
    return empty_slots.pop_back();
}

void give_up_slot(int slot) {
    mem_block<CB_STRINGS>[slot] = nullptr;
    if (slot == mem_block<CB_STRINGS>.size() - 1) {
        mem_block<CB_STRINGS>.pop_back();
        return;
    }
    empty_slots.push_back(slot);
    std::ranges::push_heap(empty_slots, std::greater{});
}

}  // namespace

int store_prog_string(const char* text) {
    const char* shared = make_shared_string(text);
    if (string_use_t* known = uses.find(address_key(shared))) {
        free_string(shared);
        ++known->count;
        return known->slot;
    }
    if (uses.size() == MAX_STRINGS) {
        free_string(shared);
        program_too_large();
        // Any slot that fits a word will do for the rest of the failed compile.
        ++uses[address_key(mem_block<CB_STRINGS>[0])].count;
        return 0;
    }
    const int slot = take_slot();
    mem_block<CB_STRINGS>[slot] = shared;
    uses[address_key(shared)] = {slot, 1};
    return slot;
}

void free_prog_string(int slot) {
    if (slot < 0 || slot >= mem_block<CB_STRINGS>.size()) {
        return yyerror("free_prog_string: index out of range.\n");
    }
    const char* shared = mem_block<CB_STRINGS>[slot];
    if (!shared) return yyerror("free_prog_string: string not in prog table.\n");
    if (--uses[address_key(shared)].count > 0) return;
    uses.erase(address_key(shared));
    free_string(shared);
    give_up_slot(slot);
}

void release_prog_strings() {
    for (const char* shared : mem_block<CB_STRINGS>) {
        if (shared) free_string(shared);
    }
    mem_block<CB_STRINGS>.release();
    uses.release();
    empty_slots.release();
}

}  // namespace varlo
