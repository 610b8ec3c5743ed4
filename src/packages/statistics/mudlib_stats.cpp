/*
 * Keeps the figures of domains and authors in two lists that share the same code. An object points
 * to its entry in each; the master is asked for the names, and the object is then counted out of
 * its old entries and into the new ones. Compile errors are charged by file, moves and heart beats
 * fade with the clock, and two efuns turn entries into mappings.
 */
#include "packages/statistics/mudlib_stats.h"

#include <utility>

#include "base/clock.h"
#include "compiler/upcalls.h"
#include "driver/master.h"
#include "efuns/efunctions.h"
#include "interpreter/recovery.h"
#include "packages/statistics/stat_list.h"
#include "values/mapping.h"
#include "values/marks.h"

namespace varlo {
namespace {

constexpr int DECAY_INTERVAL = 3600;  // seconds

// Both are null until the first master is installed.
mudlib_stats_t* backbone_domain = nullptr;
mudlib_stats_t* master_author = nullptr;

// Zero lets the first call of mudlib_stats_decay() through.
int64_t next_decay = 0;

// Without a current object the domain is NONAME. A false answer means the domain of the current
// object, while a true one that is no string raises. Before there is a master, the object itself
// is asked.
mudlib_stats_t* domain_of_new_object(object_t* ob) {
    if (!current_object) return add_stat_entry("NONAME", domains);

    push_malloced_string(add_slash(ob->name));
    const svalue_t* answer = master_ob ? apply_master_ob(APPLY_DOMAIN_FILE, 1)
                                       : apply("domain_file", ob, 1, ORIGIN_DRIVER);
    if (!is_true(answer)) return current_object->stats.domain;
    if (answer->type != T_STRING) {
        error("'domain_file' in the master object must return a string!\n");
    }
    // What is made from a file of the backbone counts against whoever made it.
    mudlib_stats_t* domain = add_stat_entry(svalue_text(*answer), domains);
    return domain == backbone_domain ? current_object->stats.domain : domain;
}

// Unlike with the domain, an answer that is no string is no error here: the result is null, for no
// author.
mudlib_stats_t* author_of_new_object(const object_t* ob) {
    if (!master_ob) return master_author;
    push_malloced_string(add_slash(ob->name));
    const svalue_t* answer = apply_master_ob(APPLY_AUTHOR_FILE, 1);
    if (!answer || answer->type != T_STRING) return nullptr;
    return add_stat_entry(svalue_text(*answer), authors);
}

// The compiler is in the middle of a file, and no error may unwind through it.
void add_errors_to_owner(const char* file, int count, MasterApply question,
                         const stat_list_t& list) {
    run_guarded([&] {
        copy_and_push_string(file);
        const svalue_t* answer = apply_master_ob(question, 1);
        if (!answer || answer->type != T_STRING) return;
        // Looked up and not added, so errors in a file whose owner has no entry are not counted.
        mudlib_stats_t* entry = find_stat_entry(svalue_text(*answer), list);
        if (entry) entry->errors = wrapping_add(entry->errors, count);
    });
}

// The products are taken in 64 bits, since 99 times some 22 million moves is too much for 32. The
// division drops the fraction, so 50 moves become 49 and a single one becomes 0.
void decay(mudlib_stats_t& entry) {
    entry.moves = static_cast<int>(int64_t{entry.moves} * 99 / 100);
    entry.heart_beats = static_cast<int>(int64_t{entry.heart_beats} * 9 / 10);
}

void mark_entry(const mudlib_stats_t& entry) {
    claim_block(&entry, TAG_MUDLIB_STATS);
    mark_string(entry.name);
}

void push_figures(const mudlib_stats_t& entry) {
    constexpr int NUM_FIGURES = 5;
    mapping_t* figures = allocate_mapping(NUM_FIGURES);
    push_refed_mapping(figures);
    add_mapping_pair(figures, "moves", entry.moves);
    add_mapping_pair(figures, "errors", entry.errors);
    add_mapping_pair(figures, "heart_beats", entry.heart_beats);
    add_mapping_pair(figures, "array_size", entry.size_array);
    add_mapping_pair(figures, "objects", entry.objects);
}

void push_all_figures(const stat_list_t& list) {
    mapping_t* all = allocate_mapping(static_cast<int>(list.by_name.size()));
    push_refed_mapping(all);
    for_each_entry(list, [&](const mudlib_stats_t& entry) {
        push_figures(entry);
        // push_figures() leaves its mapping on top of the stack. It is taken off without being
        // freed, so its reference passes to the outer mapping.
        add_mapping_refed(all, entry.name, *sp--);
    });
}

void report_on(const stat_list_t& list) {
    const auto args = efun_arguments();
    if (args.empty()) return push_all_figures(list);
    const mudlib_stats_t* entry = find_stat_entry(svalue_text(args[0]), list);
    if (!entry) return efun_return(args, const0);
    push_figures(*entry);
    efun_return_top(args);
}

}  // namespace

mudlib_stats_t* find_stat_entry(std::string_view name, const stat_list_t& list) {
    // Entries have shared names, so equal text leads to one address, and that address is the key.
    mudlib_stats_t** entry = list.by_name.find(address_key(findstring(name)));
    return entry ? *entry : nullptr;
}

mudlib_stats_t* add_stat_entry(std::string_view name, stat_list_t& list) {
    if (mudlib_stats_t* known = find_stat_entry(name, list)) return known;
    auto* entry = allocate_record<mudlib_stats_t>(TAG_MUDLIB_STATS, "add_stat_entry");
    entry->name = make_shared_string(name);
    entry->next = std::exchange(list.newest, entry);
    list.by_name[address_key(entry->name)] = entry;
    return entry;
}

void init_stats_for_object(object_t* ob) {
    // Either question may raise or destruct the object, so nothing changes before both are
    // answered.
    const statgroup_t owners{domain_of_new_object(ob), author_of_new_object(ob)};
    if (is_destructed(ob)) return;
    // An object that was counted before leaves its old owners first. If they are the new ones too,
    // a count of 7 goes to 6 and back to 7.
    add_objects(std::exchange(ob->stats, owners), -1);
    add_objects(owners, 1);
}

void set_backbone_domain(const char* name) {
    backbone_domain = add_stat_entry(name, domains);
}

void set_master_author(const char* name) {
    master_author = add_stat_entry(name, authors);
}

void add_errors_for_file(const char* file, int count) {
    // Each question is guarded on its own, so an error in the first does not keep the second from
    // being asked.
    add_errors_to_owner(file, count, APPLY_DOMAIN_FILE, domains);
    add_errors_to_owner(file, count, APPLY_AUTHOR_FILE, authors);
}

void mudlib_stats_decay() {
    if (current_time < next_decay) return;
    // Reckoned from now and not from the time that was due, so a call that comes three hours late
    // decays once and not several times.
    next_decay = current_time + DECAY_INTERVAL;
    for_each_entry(domains, decay);
    for_each_entry(authors, decay);
}

void mark_mudlib_stats() {
    for_each_entry(domains, mark_entry);
    for_each_entry(authors, mark_entry);
}

void f_domain_stats() {
    report_on(domains);
}

void f_author_stats() {
    report_on(authors);
}

void f_set_author() {
    // A destructed object has been counted out already.
    if (is_alive(current_object)) {
        // A reference to the object's own field, so the assignment below changes the object. The
        // field may be null, and then there is nobody to count down.
        mudlib_stats_t*& author = current_object->stats.author;
        if (author) --author->objects;
        author = add_stat_entry(svalue_text(*sp), authors);
        ++author->objects;
    }
    pop_stack();
}

}  // namespace varlo
