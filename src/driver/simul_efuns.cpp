// The table of simulated efuns. Programs call them by number, so a name keeps its number for the
// life of the process, and has no function while the object does not define it.
#include <cstdio>

#include "compiler/identifiers.h"
#include "driver/config.h"
#include "driver/master.h"
#include "driver/simulate.h"
#include "values/marks.h"
#include "values/word_map.h"

namespace varlo {
namespace {

// What the operand of a call can hold.
constexpr int MAX_SIMUL_EFUNS = INT16_MAX;

// A function with any of these flags gets no entry in the table.
constexpr int NOT_A_SIMUL_EFUN =
    FUNC_ALIAS | FUNC_PROTOTYPE | FUNC_UNDEFINED | DECL_PROTECTED | DECL_PRIVATE | DECL_HIDDEN;

// Both by number. The names are shared strings.
growing_array_t<function_lookup_info_t> simul_table{TAG_SIMUL_EFUNS, "get_simul_efuns"};
growing_array_t<const char*> simul_names{TAG_SIMUL_EFUNS, "get_simul_efuns: 2"};
// Keyed by address, which works because a shared string has one address for its text.
word_map_t<int> numbers_by_name{TAG_INDEX, "simul_efun numbers"};

// Empties the entries but keeps the names and their numbers, so that compiled calls stay valid.
// The identifiers lose their simul_efun mark until find_or_add_simul_efun() sets it again.
void remove_simuls() {
    std::fill(simul_table.begin(), simul_table.end(), function_lookup_info_t{});
    for (const char* name : simul_names) {
        ident_hash_elem_t* const identifier = lookup_ident(name);
        if (!identifier) continue;
        identifier->dn.simul_num = -1;
        identifier->token = (identifier->token & ~IHE_SIMUL) | IHE_PERMANENT;
    }
}

// A known name gets its old number back and a new one gets the next. Nothing is returned once the
// table is full, and the function is then left out.
std::optional<int> number_for(const char* name) {
    if (const int* known = numbers_by_name.find(address_key(name))) return *known;
    if (num_simul_efun == MAX_SIMUL_EFUNS) return std::nullopt;
    simul_names.push_back(ref_string(name));
    simul_table.push_back({});
    // Growing the table may move it, so the global pointer is set again.
    simuls = simul_table.data();
    return numbers_by_name[address_key(name)] = num_simul_efun++;
}

void find_or_add_simul_efun(function_t* function, int runtime_index) {
    const std::optional<int> number = number_for(function->name);
    if (!number) return;
    simuls[*number] = {function, runtime_index};
    ident_hash_elem_t* const identifier = find_or_add_perm_ident(function->name);
    identifier->dn.simul_num = *number;
    identifier->token = (identifier->token & ~IHE_PERMANENT) | IHE_SIMUL;
}

}  // namespace

void init_simul_efun(const char* file) {
    const std::string_view given = file;
    if (given.empty()) {
        std::fprintf(stderr, "No simul_efun\n");
        return;
    }
    char name[MAX_OBJECT_NAME + 1];
    strip_name(file, name);
    object_t* const ob = int_load_object(name);
    // The load may give null, or an object that destructed itself in its own code.
    if (!is_alive(ob)) {
        const bool has_extension = given.size() >= 2 && given[given.size() - 2] == '.';
        refuse_to_start("The simul_efun file %s%s was not loaded.\n", name,
                        has_extension ? "" : ".c");
    }
    set_simul_efun(ob);
}

void set_simul_efun(object_t* ob) {
    // The table is refilled before the previous object is released, so that no entry still points
    // into a program which that release may free. The new reference is also taken first, which
    // keeps the object alive if it is set twice.
    get_simul_efuns(loaded_program(ob));
    if (object_t* const previous = std::exchange(simul_efun_ob, add_ref(ob, "set_simul_efun"))) {
        free_object(previous, "vital object reference");
    }
}

// If the old object defined a and b as 0 and 1, and the new one defines b and c, then entry 0 is
// left empty, b keeps 1 and c gets 2.
void get_simul_efuns(program_t* prog) {
    remove_simuls();
    for (int index = 0; index < prog->num_functions(); ++index) {
        if (prog->function_flags[index] & NOT_A_SIMUL_EFUN) continue;
        find_or_add_simul_efun(find_func_entry(prog, index), index);
    }
}

program_t* simul_efun_program() {
    return simul_efun_ob ? simul_efun_ob->prog : nullptr;
}

// Null for a number out of range, and also for a name that the present object does not define.
const function_t* simul_efun_function(int number) {
    return number >= 0 && number < num_simul_efun ? simuls[number].func : nullptr;
}

// Accounts for the references that number_for() took on the names.
void mark_simuls() {
    for (const char* name : simul_names) mark_string(name);
}

}  // namespace varlo
