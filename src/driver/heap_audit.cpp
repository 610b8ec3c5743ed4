/*
 * Audits the heap by recounting every reference and comparing the result with the counts that the
 * records keep. A first pass over the blocks checks each by itself and sets its recount to zero;
 * the driver's roots and then the contents of the blocks are marked; a last pass reports counts
 * that differ and blocks left unclaimed. The passes share the extra_ref fields, a mark bit in each
 * block's tag, and one report buffer. Their order is fixed: recounts must be zero before any
 * marking, and all marking must be done before anything is compared.
 */
#include "driver/heap_audit.h"

#include <cinttypes>
#include <cstring>

#include "compiler/identifiers.h"
#include "compiler/lex.h"
#include "driver/actions.h"
#include "driver/call_out.h"
#include "driver/command_giver.h"
#include "driver/config.h"
#include "driver/master.h"
#include "driver/memory_reports.h"
#include "driver/object.h"
#include "interpreter/function.h"
#include "network/address_client.h"
#include "network/comm.h"
#include "network/socket_efuns.h"
#include "packages/parser/parser.h"
#include "packages/statistics/mudlib_stats.h"
#include "values/array.h"
#include "values/live_blocks.h"
#include "values/mapping.h"
#include "values/marks.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// Counted from 0 for the outermost array, so three levels are written out and a fourth appears as
// "({ ... })". This also ends the printing of an array that contains itself.
constexpr int MAX_PRINTED_DEPTH = 2;

// The report. Its text is a block like any other, but one that the audit leaves out.
outbuffer_t report;

template <class Record>
Record* as(const live_block_t& block) {
    // Unchecked, so the caller must have tested the tag first.
    return static_cast<Record*>(block.address);
}

// The text of a counted string of either kind, or null for any other block.
const char* string_in(const live_block_t& block) {
    // The text follows a header whose size depends on the kind of string.
    if (block.tag == TAG_MALLOC_STRING) return as<char>(block) + sizeof(malloc_block_t);
    if (block.tag == TAG_SHARED_STRING) return as<char>(block) + sizeof(block_t);
    return nullptr;
}

// Calls visit(block, is_claimed) with the mark taken out of the tag.
template <class Visit>
void audit_each_block(Visit visit) {
    for_each_block([&](live_block_t block) {
        // The test for a null buffer matters: string_in gives null for a block that is no string,
        // and without the test every such block would be taken for the report and left out.
        if (report.buffer && string_in(block) == report.buffer) return;
        const bool is_claimed = block.tag & TAG_MARKED;
        // The block is a copy, so the mark stays in the heap until the last pass writes the bare
        // tag back.
        block.tag &= ~TAG_MARKED;
        visit(block, is_claimed);
    });
}

void report_block(const char* finding, const live_block_t& block) {
    outbuf_addv(&report, "%s: %s %04x\n", finding, block.description, block.tag);
}

// The first pass: each block by itself.

void report_damage(const char* side, const live_block_t& block) {
    outbuf_addv(&report, "WARNING: %s side of entry corrupt: %s %04x at %" PRIxPTR "\n", side,
                block.description, block.tag, header_address(block));
}

void check_string_length(const live_block_t& block) {
    const char* text = string_in(block);
    const uint32_t size = string_header(text).size;
    // Bounded by the room behind the header, so that a text without its terminator is not read
    // past the block.
    const size_t length = strnlen(text, block.size - sizeof(malloc_block_t));
    // With "abc" in a block whose header says 5, the report reads "is: 5 should be: 3".
    if (size == length) return;
    outbuf_addv(&report,
                "Malloc'ed string length is incorrect: %s %04x '%.*s': is: %u should be: %zu\n",
                block.description, block.tag, static_cast<int>(length), text, size, length);
}

void inspect(const live_block_t& block) {
    check_guards(block.address, report_damage);
    // Goes by the class of the tag, which covers a group of kinds, while the string check below
    // needs the exact tag.
    switch (block.tag_class()) {
        case TAG_COMPILER: report_block("Found compiler block", block); break;
        case TAG_TEMPORARY: report_block("WARNING: Found temporary block", block); break;
        case TAG_MISC: report_block("Found miscellaneous block", block); break;
        default: break;
    }
    if (block.tag == TAG_MALLOC_STRING) check_string_length(block);
}

void clear_recount(const live_block_t& block) {
    switch (block.tag) {
        case TAG_PROGRAM:
            // A program keeps two counts, one for ordinary references and one for function
            // pointers, and each has its own recount.
            as<program_t>(block)->extra_ref = as<program_t>(block)->extra_func_ref = 0;
            break;
        case TAG_MALLOC_STRING:
        case TAG_SHARED_STRING: string_header(string_in(block)).extra_ref = 0; break;
        case TAG_ARRAY:
        case TAG_BUFFER:
        case TAG_CLASS:
        case TAG_FUNCTION_POINTER:
        case TAG_MAPPING:
        // These kinds are all reached through refed_t, so each must keep its counts where refed_t
        // has them.
        case TAG_OBJECT: as<refed_t>(block)->extra_ref = 0; break;
        default: break;
    }
}

// The driver's counters against the blocks that there are.

void check_counter(const char* name, int64_t counter, int64_t found) {
    // Silent when the two agree. A num_arrays of 12 with 10 array blocks found gives "WARNING:
    // num_arrays is: 12 should be: 10".
    if (counter == found) return;
    outbuf_addv(&report, "%s is: %" PRId64 " should be: %" PRId64 "\n", name, counter, found);
}

// Checks upper limits only, so a table that has not been allocated is no finding. The last column
// completes the sentence "more than ... allocated".
void check_single_tables(const block_totals_t& heap) {
    constexpr struct {
        Tag tag;
        int most;
        const char* excess;
    } tables[] = {
        {TAG_SIMUL_EFUNS, 3, "three simul_efun tables"},
        {TAG_INCLUDE_LIST, 1, "one include list"},
        {TAG_IDENTIFIER_TABLE, 1, "one identifier hash table"},
        {TAG_RESERVED, 1, "one reserved block"},
        {TAG_OBJECT_TABLE, 1, "object table"},
        {TAG_CONFIG, 1, "config file table"},
        {TAG_STRING_TABLE, 1, "string table"},
    };
    for (const auto& [tag, most, excess] : tables) {
        if (heap.blocks_of(tag) > most)
            outbuf_addv(&report, "WARNING: more than %s allocated.\n", excess);
    }
}

void check_block_counts(const block_totals_t& heap) {
    check_single_tables(heap);
    // Compared in bytes, not in blocks.
    if (print_call_out_usage(&report, -1) != heap.bytes_of(TAG_CALL_OUT)) {
        outbuf_add(&report, "WARNING: wrong number of call_out blocks allocated.\n");
    }
    if (heap.blocks_of(TAG_COMPILER_LOCALS) > 3) {
        outbuf_add(&report, "WARNING: more than 3 local blocks allocated.\n");
    }
    check_counter("WARNING: tot_alloc_sentence", tot_alloc_sentence, heap.blocks_of(TAG_SENTENCE));
    check_counter("WARNING: tot_alloc_object", tot_alloc_object, heap.blocks_of(TAG_OBJECT));
    check_counter("WARNING: total_num_prog_blocks", total_num_prog_blocks,
                  heap.blocks_of(TAG_PROGRAM));
    check_counter("WARNING: num_arrays", num_arrays, heap.blocks_of(TAG_ARRAY));
    check_counter("WARNING: num_mappings", num_mappings, heap.blocks_of(TAG_MAPPING));
    check_counter("WATNING: num_user", num_user, heap.blocks_of(TAG_INTERACTIVE));
    check_counter("WARNING: total_array_size", total_array_size, heap.bytes_of(TAG_ARRAY));
    // Each mapping owns exactly one table, the one that mark_entries claims, so the two numbers
    // must match.
    if (heap.blocks_of(TAG_MAPPING_TABLE) != num_mappings) {
        outbuf_addv(&report, "WARNING: %" PRId64 " tables for %" PRId64 " mappings\n",
                    heap.blocks_of(TAG_MAPPING_TABLE), num_mappings);
    }
}

// The distinct texts are counted once, and then again weighted by their references. "abc" with 4
// references adds 1 string, 4 bytes with its terminator, 4 references and 16 referenced bytes.
struct string_totals_t {
    int64_t strings = 0;
    int64_t overhead = 0;
    int64_t bytes = 0;
    int64_t references = 0;
    int64_t referenced_bytes = 0;
};

string_totals_t compute_string_totals() {
    string_totals_t found;
    // Walks the blocks directly and not through audit_each_block, because the driver's counters
    // include the report's own text. The tags are compared as they stand, so this must run before
    // anything is marked.
    for_each_block([&](const live_block_t& block) {
        if (block.tag == TAG_STRING_TABLE) found.overhead += static_cast<int64_t>(block.size);
        const char* text = string_in(block);
        if (!text) return;
        const malloc_block_t& header = string_header(text);
        ++found.strings;
        // The distance from the start of the block to the text is the size of the header.
        found.overhead += text - as<char>(block);
        found.bytes += header.size + 1;
        found.references += header.ref;
        found.referenced_bytes += int64_t{header.ref} * (header.size + 1);
    });
    return found;
}

void check_string_stats() {
    // Both sides are taken first, since the report is one of the strings.
    const string_totals_t found = compute_string_totals();
    // Listed in the order of the fields of string_totals_t, since they are matched by position.
    const string_totals_t kept{num_distinct_strings, overhead_bytes, bytes_distinct_strings,
                               allocd_strings, allocd_bytes};
    check_counter("WARNING: num_distinct_strings", kept.strings, found.strings);
    check_counter("WARNING: overhead_bytes", kept.overhead, found.overhead);
    check_counter("WARNING: bytes_distinct_strings", kept.bytes, found.bytes);
    check_counter("WARNING: allocd_strings", kept.references, found.references);
    check_counter("WARNING: allocd_bytes", kept.referenced_bytes, found.referenced_bytes);
}

// The recount: first what the driver holds, then what the blocks hold.

// An object's block is claimed by the list that it is in.
void mark_object_lists() {
    for (object_t* list : {obj_list, obj_list_destruct}) {
        for (object_t* ob = list; ob; ob = ob->next_all) {
            // The list itself holds a reference to each of its objects, which is counted apart
            // from the claim on the block.
            mark_reference(ob);
            claim_block(ob, TAG_OBJECT);
        }
    }
    // An object here is claimed but gets no reference from the list: destruct2 gave that one up
    // when it moved the object over. It stays only for as long as others refer to it.
    for (const object_t* ob = obj_list_dangling; ob; ob = ob->next_all) {
        claim_block(ob, TAG_OBJECT);
        outbuf_addv(&report, "WARNING: %s is dangling.\n", ob->name);
    }
}

// Counts what is held from outside the blocks that mark_contents reads. Whatever else comes to
// hold a counted reference or own a block must be marked here too, or the records it refers to
// will show a recount that is too low, and its own blocks may appear as orphans.
void mark_roots() {
    mark_users();
    mark_mudlib_stats();
    mark_sockets();
    parser_mark_verbs();
    mark_all_defines();
    mark_identifiers();
    mark_free_sentences();
    mark_iptable();
    mark_stack();
    mark_command_giver_stack();
    mark_call_outs();
    mark_simuls();
    mark_apply_low_cache();
    mark_mapping_node_blocks();
    mark_config();
    mark_interpreter();
    // The driver's own pointers to these two are references on top of the one from the object
    // list.
    mark_reference(master_ob);
    mark_reference(simul_efun_ob);
    mark_object_lists();
}

// Serves both arrays and classes, which share the layout of array_t. The size in the record must
// account for the size of the whole block.
void mark_items(const live_block_t& block, const char* wrong_size) {
    const array_t* array = as<array_t>(block);
    if (block.size != array_block_size(array->size)) report_block(wrong_size, block);
    for (const svalue_t& item : array->items()) mark_svalue(&item);
}

void mark_entries(const mapping_t* mapping) {
    // The table belongs to this mapping alone, so it is claimed and not counted. The keys and
    // values are references like any others.
    claim_block(mapping->table, TAG_MAPPING_TABLE);
    mapTraverse(mapping, [](mapping_node_t& node) {
        mark_svalue(&node.key());
        mark_svalue(&node.value());
    });
}

void audit_object(object_t* ob, bool is_listed) {
    mark_object(ob);
    if (!ob->prog) outbuf_addv(&report, "can't mark variables; %s is swapped.\n", ob->name);
    // The mark comes from mark_object_lists, which has to run before this pass. Without it, the
    // object is in none of the three lists.
    if (!is_listed) outbuf_addv(&report, "WARNING: %s not in object list.\n", ob->name);
}

// Counts the references that go out from one block. The walk comes to each block once, so these
// are counted once however many others point to it, and a cycle does no harm. Kinds that need no
// such work fall to the default.
void mark_contents(const live_block_t& block, bool is_claimed) {
    switch (block.tag) {
        case TAG_PROGRAM: return mark_program(as<program_t>(block));
        case TAG_OBJECT: return audit_object(as<object_t>(block), is_claimed);
        case TAG_FUNCTION_POINTER: return mark_funp(as<funptr_t>(block));
        case TAG_ARRAY: return mark_items(block, "array size doesn't match block size");
        case TAG_CLASS: return mark_items(block, "class size doesn't match block size");
        case TAG_MAPPING: return mark_entries(as<mapping_t>(block));
        default: return;
    }
}

// The last pass: counts that differ, and blocks that nobody claimed.

void md_print_array(const array_t* array, int depth);

void print_item(const svalue_t& item, int depth) {
    switch (item.type) {
        case T_INVALID: return outbuf_add(&report, "INVALID");
        case T_NUMBER: return outbuf_add(&report, number_text(item.u.number).view());
        case T_REAL: return outbuf_add(&report, number_text(item.u.real).view());
        case T_STRING: return outbuf_addv(&report, "\"%s\"", item.u.string);
        case T_OBJECT: return outbuf_addv(&report, "OBJ(%s)", item.u.ob->name);
        case T_ARRAY:
            // The depth is that of the array holding this item, so the limit is tested before
            // going one level further in.
            if (depth == MAX_PRINTED_DEPTH) return outbuf_add(&report, "({ ... })");
            return md_print_array(item.u.arr, depth + 1);
        case T_BUFFER:
        case T_CLASS:
        case T_FUNCTION:
        case T_MAPPING: return outbuf_addv(&report, "<%s>", type_name(item.type));
        default: return;
    }
}

void md_print_array(const array_t* array, int depth) {
    outbuf_add(&report, "({ ");
    // Stops once the report is full, since a long array could add nothing more to it.
    for (int i = 0; i < array->size && !report.is_full(); ++i) {
        if (i > 0) outbuf_add(&report, ", ");
        print_item(array->item[i], depth);
    }
    outbuf_add(&report, " })\n");
}

// Ends a line that has named the record.
void report_counts(uint32_t count, uint32_t recount) {
    // A count above its recount means that a reference was never given up, and the record will
    // never be freed. One below it means that the record can be freed while something still refers
    // to it.
    outbuf_addv(&report, ", is %u - should be %u\n", count, recount);
}

void check_program_counts(const program_t* prog) {
    // The two counts are compared separately, so one program can give two findings.
    if (prog->ref != prog->extra_ref) {
        outbuf_addv(&report, "Bad ref count for program %s", prog->name);
        report_counts(prog->ref, prog->extra_ref);
    }
    if (prog->func_ref != prog->extra_func_ref) {
        outbuf_addv(&report, "Bad function ref count for program %s", prog->name);
        report_counts(prog->func_ref, prog->extra_func_ref);
    }
}

void check_string_count(const live_block_t& block) {
    const char* text = string_in(block);
    const malloc_block_t& header = string_header(text);
    if (header.ref == header.extra_ref) return;
    if (block.tag == TAG_SHARED_STRING) {
        outbuf_addv(&report, "Bad ref count for shared string \"%s\"", text);
    } else {
        outbuf_addv(&report, "Bad ref count for malloc string \"%s\" %s %04x", text,
                    block.description, block.tag);
    }
    report_counts(header.ref, header.extra_ref);
}

const char* name_or_null(const object_t* ob) {
    // Keeps a null pointer from reaching a %s.
    return ob ? ob->name : "(null)";
}

void check_record_count(const live_block_t& block, const char* kind) {
    const refed_t* record = as<refed_t>(block);
    if (record->ref == record->extra_ref) return;
    outbuf_addv(&report, "Bad ref count for %s", kind);
    if (block.tag == TAG_OBJECT) outbuf_addv(&report, " %s", as<object_t>(block)->name);
    if (block.tag == TAG_FUNCTION_POINTER) {
        // A function pointer has no name of its own, so its owner is named, if it still has one.
        outbuf_addv(&report, " (owned by %s)", name_or_null(as<funptr_t>(block)->hdr.owner));
    }
    report_counts(record->ref, record->extra_ref);
    // An array has no name either, so its contents are printed to help find where it came from.
    if (block.tag == TAG_ARRAY) md_print_array(as<array_t>(block), 0);
}

void check_count(const live_block_t& block) {
    switch (block.tag) {
        case TAG_PROGRAM: return check_program_counts(as<program_t>(block));
        case TAG_MALLOC_STRING:
        case TAG_SHARED_STRING: return check_string_count(block);
        case TAG_OBJECT: return check_record_count(block, "object");
        case TAG_FUNCTION_POINTER: return check_record_count(block, "function pointer");
        case TAG_ARRAY: return check_record_count(block, "array");
        case TAG_MAPPING: return check_record_count(block, "mapping");
        case TAG_BUFFER: return check_record_count(block, "buffer");
        case TAG_CLASS: return check_record_count(block, "class");
        default: return;
    }
}

// Null for a kind of block that needs no claim.
const char* orphan_name(int tag) {
    // A kind listed here must have its blocks claimed somewhere in the recount, or each of them
    // will be reported. Counted records are left out, because check_count already covers them.
    switch (tag) {
        case TAG_INTERACTIVE: return "interactive";
        case TAG_PERMANENT_IDENTIFIER: return "permanent identifier";
        case TAG_MUDLIB_STATS: return "mudlib stat block";
        case TAG_UID: return "uid node";
        case TAG_OBJECT_NAME: return "object name";
        case TAG_PREDEFINES: return "predefine";
        case TAG_LINE_NUMBERS: return "line number block";
        case TAG_MAPPING_NODES: return "mapping node block";
        case TAG_MAPPING_TABLE: return "mapping table";
        case TAG_STRING: return "malloc'ed string";
        case TAG_SENTENCE: return "sentence";
        default: return nullptr;
    }
}

void report_if_orphan(const live_block_t& block) {
    // Reported in its own words. It has no orphan name, so the function returns just below.
    if (block.tag == TAG_ED) report_block("Found allocated ed block", block);
    const char* name = orphan_name(block.tag);
    if (!name) return;

    outbuf_addv(&report, "WARNING: Found orphan %s: ", name);
    if (block.tag == TAG_STRING) {
        // Such a block is bare text without a header, so the size of the block limits what is
        // read.
        outbuf_addv(&report, "\"%.*s\" - ", static_cast<int>(block.size), as<char>(block));
    } else if (block.tag == TAG_SENTENCE) {
        const sentence_t* sentence = as<sentence_t>(block);
        // The function is either a pointer or a name, and the flag tells which. The name may be
        // read only when the flag is clear, and may still be null.
        const bool is_named = !(sentence->flags & SENT_FUNPTR) && sentence->function.s;
        outbuf_addv(&report, "%s:%s - ", name_or_null(sentence->ob),
                    is_named ? sentence->function.s : "<function>");
    }
    outbuf_addv(&report, "%s %04x\n", block.description, block.tag);
}

}  // namespace

// Leaves one value on the LPC stack: 0 when only the guards are wanted, and the text of the report
// otherwise.
void check_all_blocks(int flags) {
    // What a program refers to can only be counted while it is in memory.
    for (object_t* ob = obj_list; ob; ob = ob->next_all) loaded_program(ob);

    outbuf_add(&report, "Performing memory tests ...\n");
    audit_each_block([](const live_block_t& block, bool) {
        inspect(block);
        clear_recount(block);
    });
    // Nothing has been marked so far, so there are no tags to restore before leaving.
    if (flags & AUDIT_GUARDS_ONLY) {
        outbuf_release(&report);
        return push_number(0);
    }

    // The counters and string totals come before the marking, while the tags are still bare.
    check_block_counts(count_blocks());
    check_string_stats();
    // Roots first, since audit_object needs to know which objects the lists have claimed.
    mark_roots();
    audit_each_block(mark_contents);
    audit_each_block([](const live_block_t& block, bool is_claimed) {
        check_count(block);
        if (!is_claimed) report_if_orphan(block);
        // Writes the tag back without its mark, so that the next audit starts with every such
        // block unclaimed.
        set_tag(block.address, block.tag);
    });
    if (flags & AUDIT_WITH_TOTALS) add_block_totals(&report);
    outbuf_push(&report);
}

}  // namespace varlo
