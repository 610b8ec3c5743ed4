// The efuns that parse a sentence. The state of a parse is global, so only one can run at a time.

#include "packages/parser/parser.h"

#include "efuns/efunctions.h"
#include "packages/parser/checks.h"
#include "packages/parser/debug_output.h"
#include "packages/parser/interrogation.h"
#include "packages/parser/result.h"

namespace varlo {
namespace {

constexpr int VERBOSE_DEBUG = 2;

void free_parse_globals(error_handler_t*) {
    free_check_errors();
    unload_objects();
    free_removed_rules();
    parse_user = nullptr;
    parse_env = nullptr;
    parse_nicks = nullptr;
    best_result = nullptr;
    words = {};
    debug_parse_verbose = false;
}

// Pushes the cell for the result, which it returns, and above that one which ends the parse when it
// is popped.
svalue_t* begin_parse(object_t* user, int debug) {
    static error_handler_t end_of_parse{free_parse_globals};
    if (parse_user) error("Illegal to call parse_sentence() recursively.\n");
    push_number(0);
    push_error_handler(end_of_parse);

    parse_user = user;
    debug_parse_depth = debug != 0;
    debug_parse_verbose = debug >= VERBOSE_DEBUG;
    keep_removed_rules();
    return best_result = sp - 1;
}

svalue_t report_failure() {
    return best_error_info ? get_the_error(best_error_info, nullptr)
                           : number_cell(-standings.found_level);
}

// The evaluator leaves these unchecked in a call with four arguments.
void check_optional_arguments(std::span<const svalue_t> args) {
    constexpr int KINDS[] = {T_STRING, T_NUMBER, T_ARRAY, T_MAPPING};
    for (int i = 1; i < std::ssize(args); ++i) {
        if (args[i].type != KINDS[i]) bad_argument(&args[i], KINDS[i], i + 1, EFUN_parse_sentence);
    }
}

}  // namespace

void f_parse_sentence() {
    const auto args = efun_arguments();
    check_optional_arguments(args);
    check_known_to_parser(current_object);
    const svalue_t* result = begin_parse(current_object, optional_number(args, 1));
    if (args.size() > 2) parse_env = args[2].u.arr;
    if (args.size() > 3) parse_nicks = args[3].u.map;

    match_sentence(svalue_text(args[0]), nullptr);
    if (!standings.best_match) return efun_return(args, report_failure());
    // The parse ends first, so that the command may start another.
    pop_stack();
    do_the_call(*result);
    efun_return(args, const1);
}

void f_parse_my_rules() {
    const auto args = efun_arguments();
    check_known_to_parser(args[0].u.ob);
    check_known_to_parser(current_object);
    const svalue_t* result = begin_parse(args[0].u.ob, 0);

    match_sentence(svalue_text(args[1]), current_object);
    if (!standings.best_match) return efun_return(args, report_failure());
    if (!optional_number(args, 2)) return efun_return(args, array_cell(arguments_of(*result)));
    do_the_call(*result);
    efun_return(args, const1);
}

void parser_mark_verbs() {
    mark_verbs();
    mark_master_answers();
    mark_word_table();
    mark_check_errors();
}

}  // namespace varlo
