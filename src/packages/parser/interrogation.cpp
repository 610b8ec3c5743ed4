/*
 * Gathers what the parser needs to know by calling LPC functions in objects and in the master, and
 * keeps the answers. f_parse_init() gives an object an empty record, interrogate_object() fills it
 * when needs_interrogation() says so, f_parse_refresh() empties it and parse_free() takes it away.
 * The master's users and literals are globals with a loaded flag each, and interrogate_master()
 * fetches what is not loaded. Strings taken over by words_of() belong to their list until
 * release() gives them back.
 */
#include "packages/parser/interrogation.h"

#include <algorithm>
#include <utility>

#include "driver/master.h"
#include "efuns/efunctions.h"
#include "packages/parser/debug_output.h"
#include "packages/parser/parser.h"
#include "packages/parser/verbs.h"
#include "values/marks.h"
#include "values/md.h"

namespace varlo {
namespace {

using word_list_t = std::span<const char*>;

bool users_are_loaded = false;
bool literals_are_loaded = false;

// The strings of an array. Any other answer has none.
word_list_t words_of(const svalue_t* answer) {
    if (!answer || answer->type != T_ARRAY) return {};
    const auto items = answer->u.arr->items();
    // Counting first gives a block of the exact size: ({ "a", 3, "b" }) has a count of 2 and
    // yields two words. Without strings nothing is allocated, which suits release(), as it frees
    // no block for an empty list.
    const size_t count = std::ranges::count(items, T_STRING, &svalue_t::type);
    if (count == 0) return {};

    const char** words = allocate_items<const char*>(count, TAG_PARSER, "parser word list");
    const char** next = words;
    for (const svalue_t& item : items) {
        if (item.type == T_STRING) *next++ = make_shared_string(svalue_text(item));
    }
    return {words, count};
}

void release(word_list_t& list) {
    std::ranges::for_each(list, free_string);
    if (!list.empty()) debugfree(list.data());
    list = {};
}

void remove_ids(parse_info_t* info) {
    release(info->ids);
    release(info->plurals);
    release(info->adjs);
}

// Debug output runs LPC code, so the answer waits on the stack meanwhile.
void show_words(const svalue_t* answer) {
    if (!parse_is_verbose() || !answer || answer->type != T_ARRAY) return;
    push_svalue(*answer);
    for (const svalue_t& item : sp->u.arr->items()) {
        if (item.type == T_STRING) debug_verbose("Got: %s", item.u.string);
    }
    pop_stack();
}

// Null too when the object is gone, before the call or after it.
const svalue_t* ask(object_t* ob, const char* function) {
    if (ob->pinfo) debug_verbose("[%s]", function);
    // The debug line above can run LPC code too, so the record is tested again before the call and
    // once more after it.
    const svalue_t* answer = ob->pinfo ? apply(function, ob, 0, ORIGIN_DRIVER) : nullptr;
    return ob->pinfo ? answer : nullptr;
}

void ask_for_words(object_t* ob, const char* function, word_list_t parse_info_t::*list) {
    const svalue_t* answer = ask(ob, function);
    if (!ob->pinfo) return;
    release(ob->pinfo->*list);
    // The words are stored before show_words() runs more LPC code, which may destruct the object
    // and take the record away.
    ob->pinfo->*list = words_of(answer);
    show_words(answer);
}

// This can set the flag but not clear it, so interrogate_object() clears the three flags first.
// Otherwise a yes from an earlier round would outlive a later no.
void ask_for_flag(object_t* ob, const char* function, int flag) {
    if (!is_true(ask(ob, function))) return;
    ob->pinfo->flags |= flag;
    debug_verbose("(yes)");
}

void load_users() {
    debug_verbose("[master::parse_command_users]");
    // The null array goes in before the master is called, so the global refers to a valid array
    // meanwhile. An answer that is no array puts nothing in its place.
    free_array(std::exchange(master_user_list, &the_null_array));
    debug_verbose("[%s]", "parse_command_users");
    const svalue_t* answer = apply_master_ob(APPLY_PARSER_USERS, 0);
    if (answer && answer->type == T_ARRAY) {
        free_array(std::exchange(master_user_list, copy_of(*answer).u.arr));
    }
    // Set whatever the answer was, so a master without a usable list is not asked again until it
    // calls parse_refresh().
    users_are_loaded = true;
}

void load_literals() {
    debug_verbose("[%s]", "parse_command_prepos_list");
    const svalue_t* answer = apply_master_ob(APPLY_PARSER_LITERALS, 0);
    // A rule that was added during the call has had them loaded, and counts on their order.
    if (literals_are_loaded) return;
    literals = words_of(answer);
    literals_are_loaded = true;
    show_words(answer);
}

}  // namespace

void check_known_to_parser(const object_t* ob) {
    if (!ob->pinfo) error("/%s is not known by the parser.\tCall parse_init() first.\n", ob->name);
}

bool needs_interrogation(const object_t* ob) {
    // Flags of 0x01 mean loaded and settled, so the answer is no. It is yes for 0x00, never asked,
    // and for 0x41, where the refresh bit stays on after loading.
    return ob->pinfo && (ob->pinfo->flags & (PF_WORDS_LOADED | PF_REFRESH)) != PF_WORDS_LOADED;
}

void interrogate_object(object_t* ob) {
    if (!needs_interrogation(ob)) return;
    remove_ids(ob->pinfo);
    debug_parse("Interogating /%s.", ob->name);

    ask_for_words(ob, "parse_command_id_list", &parse_info_t::ids);
    // The flags are written directly below, so the record must still be there. The later questions
    // need no such test here, because their helpers make it after their own calls.
    if (!ob->pinfo) return;
    ob->pinfo->flags &= ~(PF_LIVING | PF_INV_ACCESSIBLE | PF_INV_VISIBLE);
    ob->pinfo->flags |= PF_WORDS_LOADED;
    ask_for_words(ob, "parse_command_plural_id_list", &parse_info_t::plurals);
    ask_for_words(ob, "parse_command_adjectiv_id_list", &parse_info_t::adjs);
    ask_for_flag(ob, "is_living", PF_LIVING);
    ask_for_flag(ob, "inventory_accessible", PF_INV_ACCESSIBLE);
    ask_for_flag(ob, "inventory_visible", PF_INV_VISIBLE);
}

void ask_about_remote_livings(object_t* handler) {
    // The call comes first and the record is looked at afterwards, since the handler may destruct
    // itself in the call.
    const bool remote = is_true(apply("livings_are_remote", handler, 0, ORIGIN_DRIVER));
    if (remote && handler->pinfo) handler->pinfo->flags |= PF_REMOTE_LIVINGS;
}

void interrogate_master() {
    // A rule added before there is a master must not settle the lists for the whole run.
    if (!master_ob) return;
    if (!users_are_loaded) load_users();
    if (!literals_are_loaded) load_literals();
}

void mark_master_answers() {
    mark_reference(master_user_list);
    std::ranges::for_each(literals, mark_string);
}

void parser_mark(const parse_info_t* info) {
    for (const word_list_t& list : {info->ids, info->plurals, info->adjs}) {
        std::ranges::for_each(list, mark_string);
    }
}

void parse_free(object_t* ob) {
    // The object loses its record before its rules are removed, so nothing that runs from here on
    // can find a record that is about to be freed.
    parse_info_t* info = std::exchange(ob->pinfo, nullptr);
    if (!info) return;
    if (info->flags & PF_HANDLER) remove_rules_of(ob);
    remove_ids(info);
    debugfree(info);
}

void f_parse_init() {
    // Nothing would free the record of a destructed object.
    if (current_object->pinfo || is_destructed(current_object)) return;
    current_object->pinfo = allocate_record<parse_info_t>(TAG_PARSER, "parse_init");
}

void f_parse_refresh() {
    if (current_object == master_ob) {
        // Only the users are fetched again. Rules store literals as places in that list, so it
        // must not change once loaded.
        users_are_loaded = false;
        if (!master_ob->pinfo) return;
    }
    check_known_to_parser(current_object);
    parse_info_t* info = current_object->pinfo;
    remove_ids(info);
    // A handler stays one, and the other answers are dropped: 0x0D (loaded, handler, remote
    // livings) becomes 0x44. As the remote bit is lost, a handler is asked about it again below.
    info->flags = (info->flags & PF_HANDLER) | (info->flags & PF_WORDS_LOADED ? PF_REFRESH : 0);
    if (info->flags & PF_HANDLER) ask_about_remote_livings(current_object);
}

}  // namespace varlo
