/*
 * Puts the driver's questions to the master object and keeps a table of the functions that answer
 * them. set_master() fills that table through get_master_applies() and then moves the counted
 * reference in master_ob. apply_master_ob() calls straight through the table, while
 * safe_apply_master_ob() hands the function's name to safe_apply(). The table points into the
 * master's program, so it is good only for the program it was filled from.
 */
#include "driver/master.h"

#include "base/settings.h"
#include "driver/config.h"
#include "driver/simulate.h"
#include "interpreter/recovery.h"
#include "packages/statistics/mudlib_stats.h"

namespace varlo {
namespace {

// MasterApply expands the same list in the same order, so its values index this table and the
// next.
constexpr const char* applies_table[NUM_MASTER_APPLIES] = {
#define MASTER_APPLY(constant, function) function,
#include "driver/master_applies.def"
};

function_lookup_info_t master_applies[NUM_MASTER_APPLIES];

// A source file's name as that of its object: with a "/" in front, and without the ".c".
char* the_file_name(std::string_view file) {
    return file.size() <= 2 ? int_string_copy(file, "the_file_name")
                            : add_slash(file.substr(0, file.size() - 2));
}

}  // namespace

svalue_t* apply_master_ob(MasterApply which, int num_arg) {
    // The arguments come off the stack on this way too. A missing function yields null, but a
    // missing master yields no_master, which counts as true.
    if (!master_ob || !master_applies[which].func) {
        pop_n_elems(num_arg);
        return master_ob ? nullptr : &no_master;
    }
    if (master_ob->flags & O_SWAPPED) fatal("Master object swapped!\n");
    call_direct(master_ob, master_applies[which].index, ORIGIN_DRIVER, num_arg);
    return pop_into_apply_ret_value();
}

svalue_t* safe_apply_master_ob(MasterApply which, int num_arg) {
    if (master_ob) return safe_apply(applies_table[which], master_ob, num_arg, ORIGIN_DRIVER);
    pop_n_elems(num_arg);
    return &no_master;
}

void init_master() {
    const char* const file = text_setting(Setting::master_file);
    object_t* const ob = int_load_object(file);
    if (!is_alive(ob)) refuse_to_start("The master file %s was not loaded.\n", file);
    set_master(ob);
}

void set_master(object_t* ob) {
    get_master_applies(ob);
    // The new reference is taken before the old one is freed, so setting the same master again
    // cannot drop its last reference in between.
    if (object_t* const previous = std::exchange(master_ob, add_ref(ob, "set_master"))) {
        free_object(previous, "vital object reference");
    } else {
        set_backbone_domain("BACKBONE");
        set_master_author("NONAME");
    }
}

void get_master_applies(object_t* ob) {
    program_t* const prog = loaded_program(ob);
    for (int i = 0; i < NUM_MASTER_APPLIES; ++i) {
        const std::optional<int> index = find_function_by_name(ob, applies_table[i]);
        // 0 is also a valid index, so a null func is what marks a function that the master lacks.
        master_applies[i] = {index ? find_func_entry(prog, *index) : nullptr, index.value_or(0)};
    }
}

bool master_allows_override(const char* file, const char* efun, const char* main_file) {
    bool allowed = false;
    // An error on the way leaves the answer at false.
    run_guarded([&] {
        push_malloced_string(the_file_name(file));
        share_and_push_string(efun);
        push_malloced_string(add_slash(main_file));
        allowed = is_true(safe_apply_master_ob(APPLY_VALID_OVERRIDE, 3));
    });
    return allowed;
}

}  // namespace varlo
