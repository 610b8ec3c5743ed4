/*
 * Keeps the names and types of locals in two stacks of windows and points the shared locals_ptr
 * and type_of_locals_ptr at the topmost one. A name in scope is also written into its identifier
 * as local_num, which has to go back to -1 when the entry is dropped or covered. init_locals must
 * run before the first add_local_name, since the pointers start as null. Deactivating and
 * reactivating must be paired, innermost first.
 */
#include "compiler/locals.h"

#include "base/limits.h"
#include "compiler/compiler.h"

namespace varlo {

namespace {

// The windows lie one behind the other, and the current one always has room for a full function.
growing_array_t<local_info_t> locals{TAG_COMPILER_LOCALS, "init_locals"};
growing_array_t<uint16_t> type_of_locals{TAG_COMPILER_LOCALS, "init_locals"};

locals_window_t current_window() {
    return {static_cast<int>(locals_ptr - locals.data()),
            static_cast<int>(type_of_locals_ptr - type_of_locals.data()), current_number_of_locals,
            max_num_locals};
}

// Truncating and extending must leave the stored elements as they were, because
// reactivate_current_locals reads them afterwards.
void move_to_window(const locals_window_t& window) {
    locals.truncate(window.first_local);
    locals_ptr = locals.extend(MAX_LOCAL_VARIABLES);
    type_of_locals.truncate(window.first_type);
    type_of_locals_ptr = type_of_locals.extend(MAX_LOCAL_VARIABLES);
    current_number_of_locals = window.current_number_of_locals;
    max_num_locals = window.max_num_locals;
}

void hide_locals_from(int first) {
    for (int i = first; i < current_number_of_locals; ++i) locals_ptr[i].ihe->dn.local_num = -1;
}

}  // namespace

void init_locals() {
    move_to_window({});
}

int add_local_name(std::string_view name, int type) {
    // max_num_locals is never below current_number_of_locals, so this one test bounds both arrays.
    // If a block's only local was b after an outer a, the next name after that block gets
    // local_num 1 but slot 2.
    if (max_num_locals == MAX_LOCAL_VARIABLES) {
        yyerror("Too many local variables");
        return 0;
    }
    ident_hash_elem_t* ihe = find_or_add_ident(name);
    ihe->dn.local_num = current_number_of_locals;
    locals_ptr[current_number_of_locals++] = {max_num_locals, ihe};
    type_of_locals_ptr[max_num_locals] = type;
    return max_num_locals++;
}

void warn_of_unused_locals(int first) {
    for (int i = first; i < current_number_of_locals; ++i) {
        uint16_t& type = type_of_locals_ptr[locals_ptr[i].runtime_index];
        if (type & LOCAL_NOT_USED) yywarnf("Unused local variable '%s'", locals_ptr[i].ihe->name);
        type &= ~LOCAL_NOT_USED;
    }
}

void pop_locals_down_to(int count) {
    // A syntax error can leave the block's own window behind, with more in it than this one has.
    if (count >= current_number_of_locals) return;
    warn_of_unused_locals(count);
    hide_locals_from(count);
    current_number_of_locals = count;
}

void free_all_local_names(bool warn_of_unused) {
    if (warn_of_unused) warn_of_unused_locals(0);
    hide_locals_from(0);
    current_number_of_locals = max_num_locals = 0;
}

locals_window_t deactivate_current_locals() {
    const locals_window_t enclosing = current_window();
    hide_locals_from(0);
    move_to_window({enclosing.first_local + current_number_of_locals,
                    enclosing.first_type + max_num_locals, 0, 0});
    return enclosing;
}

void reactivate_current_locals(const locals_window_t& enclosing) {
    hide_locals_from(0);
    move_to_window(enclosing);
    for (int i = 0; i < current_number_of_locals; ++i) locals_ptr[i].ihe->dn.local_num = i;
}

void clean_up_locals() {
    // Enclosing windows were hidden when they were deactivated, so only the current one still has
    // identifiers to reset.
    hide_locals_from(0);
    move_to_window({});
}

}  // namespace varlo
