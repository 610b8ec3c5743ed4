/*
 * Turns the labels gathered for one switch into a sorted chain on its node. The sort puts a
 * default first and the cases in key order, and the overlap check, the test for consecutive keys
 * and the chaining all rely on that order.
 */
#include "compiler/switch_cases.h"

#include "base/arithmetic.h"
#include "compiler/compiler.h"
#include "values/quick_sort.h"
#include "values/word_map.h"

namespace varlo {

namespace {

// The default goes before every key.
template <auto key_of>
int case_compare(const parse_node_t* a, const parse_node_t* b) {
    if (a->kind == NODE_DEFAULT) return -1;
    if (b->kind == NODE_DEFAULT) return 1;
    return (key_of(a) > key_of(b)) - (key_of(a) < key_of(b));
}

int number_key(const parse_node_t* label) {
    return label->r.number;
}

// String labels sort by the address of their shared string, not by its text. A label of another
// kind gets key 0.
uint64_t string_key(const parse_node_t* label) {
    if (label->kind != NODE_CASE_STRING) return 0;
    return address_key(mem_block<CB_STRINGS>[label->r.number]);
}

int last_key(const parse_node_t* label) {
    return number_key(label->v.expr ? label->v.expr : label);
}

// Looks at neighbours only, so the cases must be sorted. The ranges 1..5 and 5..9 are reported,
// since 5 is not below 5.
void report_overlaps(std::span<parse_node_t*> cases) {
    for (size_t i = 1; i < cases.size(); ++i) {
        if (last_key(cases[i - 1]) < number_key(cases[i])) continue;
        const source_place_t later = find_source_place(cases[i]->line);
        const source_place_t earlier = find_source_place(cases[i - 1]->line);
        yyerrorf("Overlapping cases: %s:%d and %s:%d.", later.file, later.line, earlier.file,
                 earlier.line);
    }
}

bool are_consecutive(std::span<parse_node_t*> cases) {
    for (size_t i = 1; i < cases.size(); ++i) {
        // Wrapping keeps a key of INT_MAX from overflowing.
        if (wrapping_add(number_key(cases[i - 1]), 1) != number_key(cases[i])) return false;
    }
    return !cases.empty();
}

parse_node_t* chain_labels(std::span<parse_node_t*> labels) {
    parse_node_t* first = nullptr;
    // Going backwards, each label finds its successor already in first.
    for (size_t i = labels.size(); i-- > 0;) {
        labels[i]->l.expr = first;
        first = labels[i];
    }
    return first;
}

}  // namespace

void prepare_cases(parse_node_t* switch_node, int first) {
    const std::span labels = mem_block<CB_CASES>.items().subspan(first);
    const bool of_strings = switch_node->kind == NODE_SWITCH_STRING;
    // Which of two equal labels is taken depends on the order that this sort leaves them in.
    quickSort(labels, of_strings ? case_compare<string_key> : case_compare<number_key>);

    const bool has_default = !labels.empty() && labels.front()->kind == NODE_DEFAULT;
    const std::span cases = labels.subspan(has_default ? 1 : 0);
    if (switch_node->kind == NODE_SWITCH_RANGE) report_overlaps(cases);
    if (switch_node->kind == NODE_SWITCH_NUMBER && are_consecutive(cases)) {
        switch_node->kind = NODE_SWITCH_DIRECT;
    }
    switch_node->v.expr = chain_labels(labels);
    // Comes last because labels is a view of this block. Entries below first stay.
    mem_block<CB_CASES>.truncate(first);
}

}  // namespace varlo
