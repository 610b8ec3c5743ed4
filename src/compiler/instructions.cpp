/*
 * Turns the efun and opcode lists into constant tables while the driver is built. Each signature
 * text is parsed into a constant, the rows are sorted by name, and the type lists, the keyword
 * rows and the instruction table are derived from that order. One row number therefore serves
 * definitions, list_starts and keywords alike, and a change of the sorting moves all of them
 * together. At run time only the lookups at the end do any work.
 */
#include "compiler/instructions.h"

#include <algorithm>
#include <cstdio>

#include "compiler/efun_signature.h"
#include "values/lpc.h"

namespace varlo {
namespace {

// Each signature is a constant of its own, so that a build that fails names the row.
#define EFUN(name, signature, summary) \
    constexpr efun_signature_t signature_of_##name = efun_signature_reader_t(signature).read();
// An alias has a signature of its own, which may differ from that of its target.
#define ALIAS(name, target, signature, summary) EFUN(name, signature, summary)
#include "compiler/efuns.def"

struct definition_t {
    const char* name;
    int opcode;
    bool is_alias;
    const efun_signature_t* signature;
};

constexpr definition_t definitions_as_written[] = {
#define EFUN(name, signature, summary) {#name, EFUN_##name, false, &signature_of_##name},
#define ALIAS(name, target, signature, summary) {#name, EFUN_##target, true, &signature_of_##name},
#include "compiler/efuns.def"
};
constexpr int NUM_DEFINITIONS = std::size(definitions_as_written);

// In strcmp order "_" (95) comes before the lower-case letters (from 97), which puts the internal
// efuns first.
constexpr auto definitions = [] {
    auto sorted = std::to_array(definitions_as_written);
    std::sort(sorted.begin(), sorted.end(), [](const definition_t& a, const definition_t& b) {
        return __builtin_strcmp(a.name, b.name) < 0;
    });
    return sorted;
}();

// Calls visit(type) for each entry that a signature has in efun_arg_types.
template <class Visit>
constexpr void for_each_list_entry(const efun_signature_t& signature, Visit visit) {
    for (int i = 0; i < signature.num_parameters; ++i) {
        for (const int type : signature.parameters[i].accepted()) visit(type);
        // The 0 is visited even for a parameter without types, so that a reader can count
        // parameters by the zeros. Two parameters that accept two types and one type take 3 + 2 =
        // 5 entries.
        visit(0);
    }
}

// Where the type lists of each row begin, and last of all where they end.
constexpr auto list_starts = [] {
    std::array<int, NUM_DEFINITIONS + 1> starts{};
    for (int row = 0; row < NUM_DEFINITIONS; ++row) {
        starts[row + 1] = starts[row];
        for_each_list_entry(*definitions[row].signature, [&](int) { ++starts[row + 1]; });
    }
    return starts;
}();

// Must walk the rows in the same order and with the same visitor as list_starts, or each arg_index
// would point into the wrong list.
constexpr auto type_lists = [] {
    std::array<int, list_starts.back()> lists{};
    int size = 0;
    for (const definition_t& definition : definitions) {
        for_each_list_entry(*definition.signature, [&](int type) { lists[size++] = type; });
    }
    return lists;
}();

// Dropping the "_" does not move a row: "_new" becomes "new" but stays among the internal rows at
// the front. The words are thus not in order across the whole table.
constexpr auto keywords = [] {
    std::array<keyword_t, NUM_DEFINITIONS> rows{};
    for (int row = 0; row < NUM_DEFINITIONS; ++row) {
        const definition_t& definition = definitions[row];
        const efun_signature_t& signature = *definition.signature;
        rows[row] = {
            .word = definition.name[0] == '_' ? definition.name + 1 : definition.name,
            .token = definition.opcode,
            .min_args = signature.num_required,
            .max_args = signature.takes_any_number ? -1 : signature.num_parameters,
            .ret_type = signature.result,
            .arg_index = list_starts[row],
            .Default = signature.default_value,
        };
    }
    return rows;
}();

// Finds the efun itself and skips its aliases, which share the opcode. There is no bound, but the
// calls here are evaluated during the build, where running off the end is an error.
constexpr int row_of(int opcode) {
    int row = 0;
    while (definitions[row].opcode != opcode || definitions[row].is_alias) ++row;
    return row;
}

constexpr uint16_t kinds_of(int type) {
    // Tested first, because an array type carries its element type in the same word and would
    // match no case below.
    if (type & TYPE_ARRAY) return T_ARRAY;
    switch (type) {
        case TYPE_INT: return T_NUMBER;
        case TYPE_STRING: return T_STRING;
        case TYPE_OBJECT: return T_OBJECT;
        case TYPE_MAPPING: return T_MAPPING;
        case TYPE_FUNCTION: return T_FUNCTION;
        case TYPE_FLOAT: return T_REAL;
        case TYPE_BUFFER: return T_BUFFER;
        default: return T_ANY;
    }
}

constexpr uint16_t kinds_of(const efun_parameter_t& parameter) {
    uint16_t kinds = 0;
    for (const int type : parameter.accepted()) kinds |= kinds_of(type);
    // A parameter that lists no types, such as one past the end of the signature, accepts
    // anything.
    return kinds ? kinds : T_ANY;
}

constexpr instr_t base_instruction(const char* name, Operands operands) {
    return {0, 0, {}, DEFAULT_NONE, -1, name, 0, operands};
}

// The four kinds cover only the first arguments. The full lists are reached through arg_index.
constexpr instr_t efun_instruction(int row) {
    const keyword_t& keyword = keywords[row];
    const auto& parameters = definitions[row].signature->parameters;
    // Checked for each efun whose opcode lies below ONEARG_MAX. One that takes any number has a
    // max_args of -1 and fails as well.
    if (keyword.token < ONEARG_MAX && (keyword.min_args != 1 || keyword.max_args != 1)) {
        malformed_efun_signature("an efun that is its own opcode takes exactly one argument");
    }
    return {
        .max_arg = static_cast<int16_t>(keyword.max_args),
        .min_arg = static_cast<int16_t>(keyword.min_args),
        .type = {kinds_of(parameters[0]), kinds_of(parameters[1]), kinds_of(parameters[2]),
                 kinds_of(parameters[3])},
        .Default = static_cast<int16_t>(keyword.Default),
        .ret_type = static_cast<int16_t>(keyword.ret_type),
        .name = definitions[row].name,
        .arg_index = keyword.arg_index,
        .operands = Operands::none,
    };
}

// Base instructions are placed first, in the order of opcodes.def, and each efun is then written
// at its own opcode. An opcode that neither list fills keeps a null name.
constexpr std::array<instr_t, NUM_OPCODES> describe_instructions() {
    std::array<instr_t, NUM_OPCODES> table = {
#define OPCODE(name, display_name, operands) base_instruction(display_name, Operands::operands),
#include "compiler/opcodes.def"
    };
    for (int row = 0; row < NUM_DEFINITIONS; ++row) {
        // An alias would overwrite the entry of its target with its own name and signature.
        if (!definitions[row].is_alias) table[definitions[row].opcode] = efun_instruction(row);
    }
    return table;
}

}  // namespace

// With constinit the tables are ready before any constructor of a static object runs.
constinit const std::span<const keyword_t> predefs = keywords;
constinit const std::span<const int> efun_arg_types = type_lists;
constinit const std::array<instr_t, NUM_OPCODES> instrs = describe_instructions();

constinit const int arrow_efun = row_of(EFUN__call_other);
constinit const int evaluate_efun = row_of(EFUN__evaluate);
constinit const int this_efun = row_of(EFUN__this_object);
constinit const int to_int_efun = row_of(EFUN__to_int);
constinit const int to_float_efun = row_of(EFUN__to_float);
constinit const int new_efun = row_of(EFUN__new);

bool is_internal_efun(int row) {
    // Asks the name as written, since the word in keywords has lost its "_".
    return definitions[row].name[0] == '_';
}

const char* query_instr_name(int opcode) {
    if (const char* name = opcode >= 0 && opcode < NUM_OPCODES ? instrs[opcode].name : nullptr) {
        return name[0] == '_' ? name + 1 : name;
    }
    // Shared by all calls, so a caller that needs two such names must copy the first. The longest
    // text, "efun-2147483648", takes 16 bytes with its end.
    static char numbered[20];
    std::snprintf(numbered, sizeof numbered, "efun%d", opcode);
    return numbered;
}

}  // namespace varlo
