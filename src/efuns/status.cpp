// Reports on the driver's own state, and the switches of its diagnostics.

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/regular_files.h"
#include "base/settings.h"
#include "driver/actions.h"
#include "driver/backend.h"
#include "driver/call_out.h"
#include "driver/config.h"
#include "driver/memory_reports.h"
#include "driver/reclaim.h"
#include "driver/simulate.h"
#include "driver/swap.h"
#include "efuns/efunctions.h"
#include "interpreter/apply.h"
#include "network/comm.h"
#include "values/array.h"
#include "values/mapping.h"
#include "values/outbuffer.h"
#include "values/smalloc.h"

namespace varlo {
namespace {

// Each appends a report on one table, in one of these forms, and returns the table's bytes.
constexpr int64_t (*TABLE_REPORTS[])(outbuffer_t*, int) = {show_otable_status, heart_beat_status,
                                                           add_string_status, print_call_out_usage};
// The table reports receive these as plain numbers. NO_REPORT goes together with a null buffer,
// when only the returned bytes are wanted.
enum ReportForm { NO_REPORT = -1, SHORT_REPORT = 0, VERBOSE_REPORT = 1 };

// Before the first call this is 0 / 0, which is not a number and is printed as one ("-nan" on
// x86, whose processors give that value a sign).
template <class Real>
Real ratio(uint32_t part, uint32_t whole) {
    return static_cast<Real>(part) / static_cast<Real>(whole);
}

double percentage(uint32_t part, uint32_t whole) {
    return ratio<double>(part, whole) * 100;
}

void print_cache_stats(outbuffer_t* out) {
    // The divisor for the share of used slots, so it has to agree with the size that the cache is
    // built with.
    constexpr uint32_t slots = 1 << APPLY_CACHE_BITS;
    const uint32_t calls = apply_low_call_others;
    outbuf_add(out, "Function cache information\n");
    outbuf_add(out, "-------------------------------\n");
    // With 200 calls and 150 hits this prints 75.00.
    outbuf_addv(out, "%% cache hits:    %10.2f\n", percentage(apply_low_cache_hits, calls));
    outbuf_addv(out, "call_others:     %10u\n", calls);
    outbuf_addv(out, "cache hits:      %10u\n", apply_low_cache_hits);
    outbuf_addv(out, "cache size:      %10u\n", slots);
    outbuf_addv(out, "slots used:      %10u\n", apply_low_slots_used);
    outbuf_addv(out, "%% slots used:    %10.2f\n", percentage(apply_low_slots_used, slots));
    outbuf_addv(out, "collisions:      %10u\n", apply_low_collisions);
    outbuf_addv(out, "%% collisions:    %10.2f\n", percentage(apply_low_collisions, calls));
}

// The size is widened first, so the product is formed in 64 bits and not in the type of the
// counter.
int64_t bytes_of_sentences() {
    return tot_alloc_sentence * int64_t{sizeof(sentence_t)};
}

int64_t bytes_of_users() {
    return num_user * int64_t{sizeof(interactive_t)};
}

// Adding up the tables also runs their reports, so any form but NO_REPORT writes their lines into
// out as a side effect.
int64_t bytes_in_use(outbuffer_t* out, ReportForm form) {
    int64_t total = total_prog_block_size + total_array_size + total_mapping_size +
                    tot_alloc_object_size + bytes_of_sentences() + bytes_of_users();
    // The reserve counts only while it is still held.
    if (reserved_area) total += setting(Setting::reserved_size);
    for (const auto report : TABLE_REPORTS) total += report(out, form);
    return total;
}

void print_short_status(outbuffer_t* out) {
    // The titles carry the tabs that bring the two number columns into line, so a changed title
    // may need a different number of them.
    const auto row = [&](const char* title, int64_t count, int64_t bytes) {
        outbuf_addv(out, "%s%8" PRId64 " %8" PRId64 "\n", title, count, bytes);
    };
    row("Sentences:\t\t\t", tot_alloc_sentence, bytes_of_sentences());
    // Written out by itself because it has a third number, the dangling objects, for which row()
    // has no place.
    outbuf_addv(out, "Objects:\t\t\t%8" PRId64 " %8" PRId64 " (%8d dangling)\n", tot_alloc_object,
                tot_alloc_object_size, tot_dangling_object);
    row("Prog blocks:\t\t\t", total_num_prog_blocks, total_prog_block_size);
    row("Arrays:\t\t\t\t", num_arrays, total_array_size);
    row("Mappings:\t\t\t", num_mappings, total_mapping_size);
    outbuf_addv(out, "Mappings(nodes):\t\t%8" PRId64 "\n", total_mapping_nodes);
    row("Interactives:\t\t\t", num_user, bytes_of_users());
    // This prints the lines of the tables while it adds them up. It therefore has to come after
    // the rows above and before the rule that closes the list.
    const int64_t total = bytes_in_use(out, SHORT_REPORT);
    outbuf_add(out, "\t\t\t\t\t --------\n");
    outbuf_addv(out, "Total:\t\t\t\t\t %8" PRId64 "\n", total);
}

void print_file_test(outbuffer_t* out) {
    constexpr const char* name = ".varlo_test_file";
    // The name is relative, so the test is made in the current directory, which the verbose report
    // prints next. The file is removed again after a successful open.
    if (std::FILE* file = fopen_regular_file(name, "w")) {
        std::fclose(file);
        unlink(name);
        outbuf_add(out, "Open-file-test succeeded.\n");
    } else {
        // errno is read straight after the failed open, before another call can change it.
        outbuf_addv(out, "Open file test failed: %s\n", std::strerror(errno));
    }
}

void print_verbose_status(outbuffer_t* out) {
    print_file_test(out);
    char directory[PATH_MAX];
    // A failing getcwd() returns null, which must not reach %s; the line then ends behind its
    // title.
    outbuf_addv(out, "current working directory: %.1024s\n\n",
                getcwd(directory, sizeof directory) ? directory : "");
    outbuf_add(out, "add_message statistics\n");
    outbuf_add(out, "------------------------------\n");
    // The average is a floating division, so a driver that has sent no packets yet prints an odd
    // number here instead of stopping on a division by zero.
    outbuf_addv(out, "Calls to add_message: %u   Packets: %u   Average packet size: %f\n\n",
                add_message_calls, inet_packets, ratio<float>(inet_volume, inet_packets));
    stat_living_objects(out);
    print_cache_stats(out);
    outbuf_add(out, "\n");
    print_swap_stats(out);
    // The bytes that the reports return are dropped here, as this form prints no total.
    for (const auto report : TABLE_REPORTS) {
        outbuf_add(out, "\n");
        report(out, VERBOSE_REPORT);
    }
}

void print_malloc_status(outbuffer_t* out) {
    outbuf_add(out, "Using Smalloc, wrapped with debugmalloc.\n");
    show_mstats(out, "malloc_status()");
    dump_malloc_data(out);
}

// Gives a printer an empty buffer and leaves what it wrote on the stack as the efun's result. A
// caller with arguments has to pop them first, or the report would land on top of them.
void push_report(void (*print)(outbuffer_t*)) {
    outbuffer_t out;
    print(&out);
    outbuf_push(&out);
}

int64_t bytes_of_object(object_t* ob) {
    // Read before loaded_program(), which brings a swapped program back into memory, so that the
    // flag still tells the earlier state.
    const bool was_swapped = ob->flags & O_SWAPPED;
    const int64_t program_size = loaded_program(ob)->total_size;
    const int64_t bytes = program_size + data_size(ob) + int64_t{sizeof(object_t)};
    // Puts the object back as it was found; otherwise merely asking for sizes would fill the
    // memory with swapped programs. All sizes are taken before this.
    if (was_swapped) swap(ob);
    return bytes;
}

}  // namespace

void f_cache_stats() {
    push_report(print_cache_stats);
}

void f_malloc_status() {
    push_report(print_malloc_status);
}

void f_mud_status() {
    // The argument is read before it is popped. Any number but 0 asks for the verbose form.
    const bool verbose = sp->u.number;
    pop_stack();
    push_report(verbose ? print_verbose_status : print_short_status);
}

void f_memory_info() {
    const auto args = efun_arguments();
    const int64_t bytes =
        args.empty() ? bytes_in_use(nullptr, NO_REPORT) : bytes_of_object(args[0].u.ob);
    // The sum has 64 bits and the result is an int, so a larger value is held at the limit instead
    // of wrapping round.
    efun_return(args, number_cell(saturate_to_int(bytes)));
}

void f_query_load_average() {
    copy_and_push_string(query_load_av());
}

void f_get_config() {
    // The value replaces the argument in its own cell. The argument is a number and holds nothing
    // that would have to be freed first.
    const std::optional<svalue_t> value = get_config_item(sp->u.number);
    if (!value) error("Bad argument to get_config()\n");
    *sp = *value;
}

void f_dumpallobj() {
    const auto args = efun_arguments();
    dumpstat(args.empty() ? "/OBJ_DUMP" : args[0].u.string);
    efun_return(args);
}

void f_set_debug_level() {
    // A number replaces the whole mask of debug bits, while a string is handed on as the name of a
    // level.
    if (sp->type == T_STRING) {
        debug_level_set(sp->u.string);
    } else {
        debug_level = sp->u.number;
    }
    pop_stack();
}

void f_clear_debug_level() {
    debug_level_clear(sp->u.string);
    pop_stack();
}

void f_debug_levels() {
    // One more than the named levels, for the "unknown" entry.
    mapping_t* result = allocate_mapping(std::size(levels) + 1);
    // Pushed before it is filled, so that the stack owns the mapping if adding a pair raises an
    // error.
    push_refed_mapping(result);
    int unknown = debug_level;
    for (const debug_t& level : levels) {
        // The value is the level's bit itself, or 0 when the level is off, not a plain 1.
        add_mapping_pair(result, level.name, debug_level & level.bit);
        // What remains after the loop are bits without a name. If 9 is set and only bit 1 has a
        // name, "unknown" becomes 8.
        unknown &= ~level.bit;
    }
    if (unknown) add_mapping_pair(result, "unknown", unknown);
}

void f_reclaim_objects() {
    push_number(reclaim_objects());
}

void f_shutdown() {
    shutdownVarlo(optional_number(efun_arguments(), 0));
}

}  // namespace varlo
