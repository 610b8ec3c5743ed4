/*
 * Measures memory in two ways and reports it to a file or an output buffer. For objects,
 * data_size() adds up what the variables lead to, and dumpstat() writes a line for each object
 * that may be shown. For allocated blocks, count_blocks() supplies the totals by row, which
 * dump_debugmalloc() writes after a list of single blocks and add_block_totals() prints with
 * names. Both dumps have their path checked for write access before they open it, and raise an
 * error if either step fails.
 */
#include "driver/memory_reports.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "base/regular_files.h"
#include "driver/object.h"
#include "driver/paths.h"
#include "interpreter/function.h"
#include "values/array.h"
#include "values/buffer.h"
#include "values/live_blocks.h"
#include "values/mapping.h"
#include "values/outbuffer.h"
#include "values/word_map.h"

namespace varlo {
namespace {

// A variable's own container lies at depth 1, so 100 nested ones still count in full, and the
// 101st ends the count.
constexpr int MAX_ESTIMATE_DEPTH = 100;
// The bits above the low byte of a tag give its class, and TAG_MISC has the last class row.
constexpr int LAST_CLASS_ROW = TAG_MISC >> 8;

// By kind. The first rows are the allocation classes.
constexpr const char* sources[] = {"*",
                                   "temporary blocks",
                                   "permanent blocks",
                                   "compiler blocks",
                                   "data blocks",
                                   "miscellaneous blocks",
                                   "<#6>",
                                   "<#7>",
                                   "<#8>",
                                   "<#9>",
                                   "<#10>",
                                   "program blocks",
                                   "call_out blocks",
                                   "interactives",
                                   "ed blocks",
                                   "search indexes",
                                   "include list",
                                   "permanent identifiers",
                                   "identifier hash table",
                                   "reserved block",
                                   "mudlib stats",
                                   "objects",
                                   "object table",
                                   "config table",
                                   "simul_efuns",
                                   "sentences",
                                   "string table",
                                   "free swap blocks",
                                   "uids",
                                   "object names",
                                   "predefines",
                                   "line numbers",
                                   "compiler local blocks",
                                   "compiled program",
                                   "users",
                                   "debugmalloc overhead",
                                   "heart_beat list",
                                   "parser",
                                   "input_to",
                                   "sockets",
                                   "strings",
                                   "malloc strings",
                                   "shared strings",
                                   "function pointers",
                                   "arrays",
                                   "mappings",
                                   "mapping nodes",
                                   "mapping tables",
                                   "buffers",
                                   "classes"};
// The low byte of a tag is its row. TAG_CLASS has the last one, so a name too many or too few in
// the list stops the build.
static_assert(std::size(sources) == (TAG_CLASS & 0xFF) + 1);

// A container counts once for each way that leads to it, and those can be exponentially many. So
// the sizes of shared ones are remembered.
class size_estimator_t {
public:
    // The mark for excess depth is reset for each variable, but the remembered sizes stay, so a
    // container that two variables share need not be walked twice.
    int64_t variable_size(const svalue_t& variable) {
        too_deep_ = false;
        return svalue_size(variable, 1).bytes;
    }

    void release() { known_.release(); }

private:
    struct estimate_t {
        int64_t bytes = 0;
        int levels = 0;  // how deeply containers nest in it

        // Held to the range of an int after each step, since a container that many ways lead to is
        // added each time and the sum could overflow.
        void add(size_t more) { bytes = saturate_to_int(bytes + static_cast<int64_t>(more)); }
        // A part without containers has 0 levels, and sum_of_parts() starts at 1. An array that
        // holds an empty array thus gets max(1, 1 + 1) = 2.
        void add(estimate_t part) {
            add(part.bytes);
            levels = std::max(levels, part.levels + 1);
        }
    };

    estimate_t svalue_size(const svalue_t& value, int depth) {
        switch (value.type) {
            // These lie wholly in their cell, which is counted with whatever holds the cell. An
            // object that is referred to adds nothing of its own.
            case T_NUMBER:
            case T_OBJECT:
            case T_REAL: return {};
            // A string counts in full, with its closing null, at each place that refers to it.
            case T_STRING: return {std::ssize(svalue_text(value)) + 1};
            case T_BUFFER: return {int64_t{sizeof(buffer_t)} + value.u.buf->size};
            case T_ARRAY:
            case T_CLASS:
            case T_FUNCTION:
            case T_MAPPING: return container_size(value, depth);
            default: fatal("Illegal type: %d\n", value.type);
        }
    }

    // Once one lies too deep, no further container of that variable counts.
    estimate_t container_size(const svalue_t& value, int depth) {
        // This also ends the walk of a container that holds itself. Its size is remembered only
        // after its parts are summed, so each round goes one deeper until the limit is passed.
        if (depth > MAX_ESTIMATE_DEPTH) too_deep_ = true;
        if (too_deep_) return {};
        const uint64_t key = address_key(value.u.refed);
        const estimate_t* known = known_.find(key);
        // A remembered size holds only if its deepest container stays within the limit from here
        // too. One with 3 levels is reused at depth 98, since 98 + 3 - 1 = 100, but at depth 99 it
        // is walked again, and that walk sets the mark.
        if (known && depth + known->levels - 1 <= MAX_ESTIMATE_DEPTH) return *known;

        const estimate_t size = sum_of_parts(value, depth + 1);
        // A sum that was cut short depends on the depth where it began, so it is not kept. A
        // container with a single reference is not kept either, as only one way leads to it.
        if (!too_deep_ && value.u.refed->ref > 1) known_[key] = size;
        return size;
    }

    // The depth passed in is that of the parts, one more than the container's own.
    estimate_t sum_of_parts(const svalue_t& value, int depth) {
        estimate_t size{.levels = 1};
        if (value.type == T_FUNCTION) {
            const funptr_t* function = value.u.fp;
            const bool has_code = function->kind() == FP_FUNCTIONAL;
            size.add(sizeof function->hdr +
                     (has_code ? sizeof(functional_t) : sizeof function->f.index));
            // The bound arguments are an array of their own, one level down, and may be absent.
            if (function->hdr.args) size.add(svalue_size(array_cell(function->hdr.args), depth));
        } else if (value.type == T_MAPPING) {
            size.add(sizeof(mapping_t) + value.u.map->count * sizeof(mapping_node_t));
            mapTraverse(value.u.map, [&](mapping_node_t& node) {
                size.add(svalue_size(node.key(), depth));
                size.add(svalue_size(node.value(), depth));
            });
        } else {
            // Arrays and classes are both read through u.arr.
            size.add(array_block_size(value.u.arr->size));
            for (const svalue_t& item : value.u.arr->items()) size.add(svalue_size(item, depth));
        }
        return size;
    }

    // Keyed by address, so an entry is good only while its container lives. An estimator therefore
    // serves a single data_size() call, during which nothing is freed.
    word_map_t<estimate_t> known_{TAG_TEMPORARY, "svalue_size"};
    bool too_deep_ = false;
};

// The master is asked only if the list has a hidden object. Without one the answer is false, which
// then leaves nobody out.
bool may_see_hidden_objects() {
    for (const object_t* ob = obj_list; ob; ob = ob->next_all) {
        if (ob->flags & O_HIDDEN) return valid_hide(current_object);
    }
    return false;
}

const char* swap_state(const object_t* ob) {
    // An object can have a swap number while its program is in memory, so the number and O_SWAPPED
    // are tested separately.
    if (ob->swap_num < 0) return "";
    return ob->flags & O_SWAPPED ? "SWAPPED(out)" : "SWAPPED(in)";
}

void dump_object(std::FILE* dump, const object_t* ob) {
    // A clone leaves out a program that others refer to as well, or ten clones would add the same
    // program ten times. A clone with the last reference counts it.
    const bool owns_program = ob->prog && !((ob->flags & O_CLONE) && ob->prog->ref > 1);
    const int64_t size =
        int64_t{sizeof *ob} + data_size(ob) + (owns_program ? ob->prog->total_size : 0);
    std::fprintf(dump, "%-20s %" PRId64 " ref %2u %s %s (0) %s\n", ob->name, size, ob->ref,
                 ob->flags & O_HEART_BEAT ? "HB" : "  ", ob->super ? ob->super->name : "--",
                 swap_state(ob));
}

// Returns the summary of the blocks that it wrote.
outbuffer_t dump_blocks(std::FILE* dump, int mask) {
    size_t bytes = 0;
    size_t count = 0;
    for_each_block([&](const live_block_t& block) {
        // The mask is compared with the whole tag, not bit by bit, and 0 takes every block.
        if (mask != 0 && block.tag != mask) return;
        std::fprintf(dump, "%-30s: sz %7zu: id %6u: tag %08x, a %8" PRIxPTR "\n", block.description,
                     block.size, block.id, block.tag, reinterpret_cast<uintptr_t>(block.address));
        bytes += block.size;
        ++count;
    });

    // Built after the walk, so its own text is not among the blocks summed up.
    outbuffer_t summary;
    outbuf_addv(&summary, "total =    %8zu\n# chunks = %8zu\n", bytes, count);
    // Without a matching block there is no average, and the division is skipped.
    if (count > 0) {
        outbuf_addv(&summary, "ave. bytes per chunk = %7.2f\n",
                    static_cast<float>(bytes) / static_cast<float>(count));
    }
    return summary;
}

void dump_categories(std::FILE* dump, const block_totals_t& heap) {
    int64_t sum = 0;
    std::fputs("categories:\n\n", dump);
    for (int row = 0; row < NUM_TOTALS; ++row) {
        std::fprintf(dump, "%4d: %10" PRId64 "\n", row, heap.totals[row]);
        sum += heap.totals[row];
    }
    std::fprintf(dump, "\ntotal = %11" PRId64 "\n", sum);
}

}  // namespace

// Each variable counts as its cell plus what its value leads to. Without a program the number of
// variables is not known, and the size is 0.
int data_size(const object_t* ob) {
    if (!ob->prog) return 0;
    size_estimator_t estimator;
    int64_t bytes = 0;
    for (const svalue_t& variable : std::span(ob->variables, ob->prog->num_variables_total)) {
        bytes += int64_t{sizeof variable} + estimator.variable_size(variable);
    }
    estimator.release();
    return saturate_to_int(bytes);
}

void dumpstat(const char* file) {
    const char* path = check_valid_path(file, current_object, "dumpallobj", Access::write);
    if (!path) error("Invalid path '/%s' for writing.\n", file);
    std::FILE* dump = fopen_regular_file(path, "w");
    if (!dump) error("Unable to open '/%s' for writing.\n", path);
    // An error during the walk or in the master's answer unwinds the stack, which closes the file.
    // On the normal way the pop_stack() at the end does so.
    cleanup_t close_dump{[&] { std::fclose(dump); }};
    push_error_handler(close_dump);

    // The master is asked before the walk, since it may change the list.
    const bool hidden_too = may_see_hidden_objects();
    for (const object_t* ob = obj_list; ob; ob = ob->next_all) {
        if (hidden_too || !(ob->flags & O_HIDDEN)) dump_object(dump, ob);
    }
    pop_stack();
}

svalue_t dump_debugmalloc(const char* file, int mask) {
    const char* path = check_valid_path(file, current_object, "debugmalloc", Access::write);
    if (!path) error("Invalid path '%s' for writing.\n", file);
    std::FILE* dump = fopen_regular_file(path, "w");
    if (!dump) error("Unable to open %s for writing.\n", path);

    // Counted before the summary is built, so the categories do not include its text.
    const block_totals_t heap = count_blocks();
    outbuffer_t summary = dump_blocks(dump, mask);
    // The text has to reach the file before outbuf_take() hands it over to the result.
    std::fprintf(dump, "%s\n", summary.buffer);
    dump_categories(dump, heap);
    std::fclose(dump);
    return outbuf_take(&summary);
}

void add_block_totals(outbuffer_t* out) {
    const block_totals_t heap = count_blocks();
    outbuf_add(out,
               "\n\n"
               "      source                    blks   total\n"
               "------------------------------ ------ --------\n");
    // Starts past row 0, and leaves out rows without bytes. The blank line that parts the classes
    // from the kinds comes even if the last class row is left out.
    for (int row = 1; row < std::ssize(sources); ++row) {
        if (heap.totals[row] != 0) {
            outbuf_addv(out, "%-30s %6" PRId64 " %8" PRId64 "\n", sources[row], heap.blocks[row],
                        heap.totals[row]);
        }
        if (row == LAST_CLASS_ROW) outbuf_addchar(out, '\n');
    }
}

}  // namespace varlo
