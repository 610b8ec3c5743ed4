/*
 * Manages the lifetime of compiled programs and answers questions about their runtime indexes,
 * names and line numbers. Lookups go from an heir down to the parent that holds the entry, taking
 * off that parent's offset at each step. Freeing and marking go through the same list of string
 * references, so a new kind of reference has to be added there for both to agree.
 */
#include "compiler/program.h"

#include <algorithm>

#include "base/log.h"
#include "compiler/upcalls.h"
#include "values/marks.h"
#include "values/md.h"
#include "values/stralloc.h"

namespace varlo {

namespace {

void free_program_block(program_t* prog) {
    total_prog_block_size -= prog->total_size;
    --total_num_prog_blocks;
    if (prog->resolved) debugfree(prog->resolved);
    debugfree(prog);
}

// Calls visit(name) for each reference that the program has to a shared string.
template <class Visit>
void for_each_string(const program_t* prog, Visit visit) {
    // A string is visited once for each place that holds it, even if it is the same one, because
    // each place counts as a reference of its own.
    for (const function_t& function : prog->own_functions()) visit(function.name);
    for (const char* text : std::span{prog->strings, prog->num_strings}) {
        if (text) visit(text);
    }
    for (const char* name : std::span{prog->variable_table, prog->num_variables_defined}) {
        visit(name);
    }
    visit(prog->name);
}

}  // namespace

void reference_prog(program_t* prog, const char* from) {
    ++prog->ref;
    if (tracing(DEBUG_D_FLAG)) {
        trace(DEBUG_D_FLAG, "reference_prog: /%s ref %d (%s)\n", prog->name, prog->ref, from);
    }
}

void free_prog(program_t* prog, bool free_sub_strings) {
    // A program without objects or heirs stays as long as a function pointer still holds it.
    if (--prog->ref > 0 || prog->func_ref > 0) return;
    if (free_sub_strings) {
        deallocate_program(prog);
    } else {
        free_program_block(prog);
    }
}

void deallocate_program(program_t* prog) {
    trace(DEBUG_D_FLAG, "free_prog: /%s\n", prog->name);
    if (prog->line_swap_index != -1) remove_line_swap(prog);
    if (prog->file_info) debugfree(prog->file_info);
    // The parents and strings are reached through tables inside the block, so the block itself
    // must go last.
    for (const inherit_t& parent : prog->inherits()) free_prog(parent.prog);
    for_each_string(prog, free_string);
    free_program_block(prog);
}

const inherit_t& inherit_of_function(const program_t* prog, int index) {
    // A parent without functions has the same offset as the next one, so the last match counts.
    return *(std::ranges::upper_bound(prog->inherit, prog->inherit + prog->num_inherited, index, {},
                                      &inherit_t::function_index_offset) -
             1);
}

function_location_t locate_function(program_t* prog, int index) {
    function_location_t location{prog, 0, 0, 0};
    // Only the program that was asked has its alias resolved. After that, index 7 under a parent
    // at offset 5 becomes 2 in that parent, and the offsets add up over the levels.
    index = resolve_alias(prog, index);
    while (index < location.prog->last_inherited) {
        const inherit_t& parent = inherit_of_function(location.prog, index);
        index -= parent.function_index_offset;
        location.function_index_offset += parent.function_index_offset;
        location.variable_index_offset += parent.variable_index_offset;
        location.prog = parent.prog;
    }
    location.table_index = index - location.prog->last_inherited;
    return location;
}

const char* variable_name(const program_t* prog, int index) {
    const int first_own = prog->num_variables_total - prog->num_variables_defined;
    if (index >= first_own) return prog->variable_table[index - first_own];
    // An index below first_own implies at least one parent. Going backwards finds the last parent
    // that starts at or before the index, which passes over parents without variables.
    const inherit_t* parent = &prog->inherits().back();
    while (parent->variable_index_offset > index) --parent;
    return variable_name(parent->prog, index - parent->variable_index_offset);
}

int find_own_function(const program_t* prog, const char* name) {
    // The initialiser stands last whatever its address, so it is left out of the search.
    const auto sorted =
        prog->own_functions().first(prog->num_functions_defined - prog->has_initialiser());
    // Names are compared by address, so the caller must pass the shared string; another copy of
    // the same text is not found.
    const auto found = std::ranges::lower_bound(sorted, name, {}, &function_t::name);
    if (found == sorted.end() || found->name != name) return -1;
    return static_cast<int>(found - sorted.begin());
}

source_line_t translate_absolute_line(int absolute_line, std::span<const file_run_t> runs) {
    size_t reached = 0;
    int line = absolute_line;
    while (reached + 1 < runs.size() && static_cast<int>(runs[reached].lines) < line) {
        line -= static_cast<int>(runs[reached++].lines);
    }
    const uint32_t file_id = runs[reached].file_id;
    for (const file_run_t& earlier : runs.first(reached)) {
        if (earlier.file_id == file_id) line += static_cast<int>(earlier.lines);
    }
    return {static_cast<int>(file_id), line};
}

void mark_program(const program_t* prog) {
    claim_block(prog->file_info, TAG_LINE_NUMBERS);
    claim_block(prog->resolved, TAG_INDEX);
    // Counts the same references to parents that deallocate_program gives up.
    for (const inherit_t& parent : prog->inherits()) ++parent.prog->extra_ref;
    for_each_string(prog, mark_string);
}

}  // namespace varlo
