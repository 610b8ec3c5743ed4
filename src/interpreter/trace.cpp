/*
 * Translates positions in the bytecode into files and lines, and shows the call stack as debug
 * messages or as an LPC array. activation_of() pairs a frame with the registers that belong to it,
 * and the printing and mapping functions work from that pair. They get their places through
 * find_line(), which loads a program's line records when they are first needed. Programs without
 * such records still get a usable answer.
 */
#include "interpreter/trace.h"

#include <cstdio>
#include <optional>

#include "base/bytes.h"
#include "compiler/upcalls.h"
#include "values/array.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// Longer texts are cut.
constexpr int TRACE_LINE_SIZE = 256;
constexpr int TRACE_MAPPING_SIZE = 6;

// A frame, with the registers that were current while it ran.
struct activation_t {
    const control_stack_t* frame;
    program_t* prog;
    object_t* ob;
    const uint8_t* pc;

    const char* object_name() const { return ob ? ob->name : "<none>"; }
    // The index in a function frame refers to the function table of the program that ran in that
    // frame, so prog must come from the same activation. The callers choose the word for a catch,
    // since their outputs differ in it.
    const char* function_text(const char* for_catch) const {
        switch (frame_kind(frame)) {
            case FRAME_FUNCTION: return prog->function_table[frame->fr.table_index].name;
            case FRAME_CATCH: return for_catch;
            default: return "<function>";
        }
    }
};

// A frame stores the registers of its caller. What was current in frame 0 is therefore found in
// frame 1, and only for the innermost frame are the global registers the right ones.
activation_t activation_of(const control_stack_t* frame) {
    if (frame == csp) return {frame, current_prog, current_object, pc};
    return {frame, frame[1].prog, frame[1].ob, frame[1].pc};
}

bool code_is_running() {
    return current_prog && csp >= control_stack;
}

// A position lies just behind the byte that is being run.
int absolute_line_at(std::span<const uint8_t> records, ptrdiff_t offset) {
    for (; records.size() >= LINE_RECORD_SIZE; records = records.subspan(LINE_RECORD_SIZE)) {
        if (offset <= records[0]) return load_be16(&records[1]);
        offset -= records[0];
    }
    return 0;
}

// Nothing when the program has no line numbers.
std::optional<source_location_t> find_line(const uint8_t* position, program_t* prog) {
    if (prog == &fake_prog) return std::nullopt;
    if (!prog->file_info) load_line_numbers(prog);
    // Loading may leave the program without records, hence the second test.
    if (!prog->file_info) return std::nullopt;

    const ptrdiff_t offset = position - prog->program;
    // An offset equal to program_size is legal, because a position lies behind the byte it stands
    // for.
    if (INTERNAL_CHECKS && (offset < 0 || offset > prog->program_size)) {
        fatal("Illegal offset %d in object /%s\n", static_cast<int>(offset), prog->name);
    }
    // The records count lines through all included text, and the runs turn such a line into a file
    // and a line within it. File numbers start at 1, so 0 names no file and the program's own name
    // is used.
    const source_line_t source = translate_absolute_line(
        absolute_line_at(prog->file_info->records(), offset), prog->file_info->runs());
    const char* const file = source.file_id > 0 ? prog->strings[source.file_id - 1] : nullptr;
    return source_location_t{file ? file : prog->name, source.line};
}

const char* slash_before(const char* name) {
    return name[0] == '<' ? "" : "/";
}

void dump_trace_line(const activation_t& call) {
    char line[TRACE_LINE_SIZE];
    const int length = std::snprintf(
        line, sizeof line, "Object: %s%s, Program: %s%s\n   in %s() at %s\n",
        slash_before(call.object_name()), call.object_name(), slash_before(call.prog->name),
        call.prog->name, call.function_text("<catch>"), get_line_number(call.pc, call.prog));
    // For a text that was cut, length is the full length and exceeds the buffer. The output still
    // ends at the NUL that snprintf() wrote.
    debug_message("%.*s", length, line);
}

void dump_innermost_call(const activation_t& call) {
    debug_message("'%15s' in '/%20s' ('/%20s') %s\n", call.function_text("CATCH"), call.prog->name,
                  call.object_name(), get_line_number(call.pc, call.prog));
}

void describe_call(mapping_t* entry, const activation_t& call) {
    const source_location_t location = get_explicit_line_number_info(call.pc, call.prog);
    add_mapping_refed(entry, "function",
                      shared_string_cell(make_shared_string(call.function_text("CATCH"))));
    add_mapping_malloced_string(entry, "program", add_slash(call.prog->name));
    add_mapping_refed(entry, "object", object_value(call.ob, "trace"));
    add_mapping_malloced_string(entry, "file", add_slash(location.file));
    add_mapping_pair(entry, "line", location.line);
}

}  // namespace

source_location_t get_explicit_line_number_info(const uint8_t* position, program_t* prog) {
    return find_line(position, prog).value_or(source_location_t{prog->name, 0});
}

source_location_t get_line_number_info() {
    return get_explicit_line_number_info(pc, current_prog);
}

const char* get_line_number(const uint8_t* position, program_t* prog) {
    if (!prog) return "(no program)";
    if (prog == &fake_prog) return "";
    const std::optional<source_location_t> location = find_line(position, prog);
    if (!location) return "(no line numbers)";
    static char text[TRACE_LINE_SIZE];
    std::snprintf(text, sizeof text, "/%s:%d", location->file, location->line);
    return text;
}

const char* dump_trace() {
    if (!code_is_running()) return nullptr;
    const char* beating_object = nullptr;
    debug_message("--- trace ---\n");
    // The innermost frame is left to dump_innermost_call(), which has a layout of its own. When
    // several of these frames run heart_beat, the last one, nearest to the innermost, supplies the
    // result.
    for (const control_stack_t* frame = control_stack; frame < csp; ++frame) {
        const activation_t call = activation_of(frame);
        dump_trace_line(call);
        if (call.function_text("") == std::string_view{"heart_beat"})
            beating_object = call.object_name();
    }
    dump_innermost_call(activation_of(csp));
    debug_message("--- end trace ---\n");
    return beating_object;
}

void push_svalue_trace() {
    array_t* const calls =
        int_allocate_array(code_is_running() ? static_cast<int>(csp - control_frames) : 0);
    // The array goes onto the stack before it is filled, so an error while the mappings are built
    // releases it with everything stored so far. For the same reason each mapping is put into its
    // cell before it gets its entries.
    push_refed_array(calls);
    for (int i = 0; i < calls->size; ++i) {
        calls->item[i] = mapping_cell(allocate_mapping(TRACE_MAPPING_SIZE));
        describe_call(calls->item[i].u.map, activation_of(&control_stack[i]));
    }
}

}  // namespace varlo
