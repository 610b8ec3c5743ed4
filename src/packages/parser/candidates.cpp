/*
 * Collects the objects that a sentence can refer to and the words that refer to them.
 * load_objects() first interrogates the objects around the user, using loaded_objects as a work
 * list, then refills that table with the candidates and finally enters their words. A candidate is
 * known by its index there, which is also its bit in the sets, so the order must hold until
 * unload_objects(). Local candidates precede the remote users, which lets all_objects() separate
 * them by a count. find_word() resolves nicknames only when they are looked up.
 */
#include "packages/parser/candidates.h"

#include <optional>
#include <utility>

#include "packages/parser/debug_output.h"
#include "packages/parser/interrogation.h"
#include "values/growing_array.h"
#include "values/mapping.h"
#include "values/marks.h"
#include "values/stack.h"
#include "values/word_map.h"

namespace varlo {
namespace {

bool objects_loaded = false;
// Candidates below this index are local, those from it on are remote users.
int num_local_objects = 0;
// The candidates inside the user, which add_my() makes the meaning of "my".
bitvec_t my_objects;

growing_array_t<hash_entry_t> word_table{TAG_PARSER, "parser word table"};
// Maps the address of a shared string to an index in word_table. An index stays right when the
// table grows, which a pointer might not.
word_map_t<int> place_of_word{TAG_PARSER, "parser word index"};

// Where an object is, as the user sees it.
struct whereabouts_t {
    bool within_reach = true;
    bool inside_user = false;
};

bool table_is_full() {
    return num_objects == MAX_CANDIDATES;
}

// Visits an object and then, in order, all that is inside it. visit(ob, where) says where the
// object's contents are, or nothing to have them skipped. It must not call into LPC.
template <class Visit>
void walk_inventory(object_t* root, Visit visit) {
    struct waiting_t {
        object_t* ob;
        whereabouts_t where;
    };
    growing_array_t<waiting_t> waiting{TAG_TEMPORARY, "parser inventory walk"};
    if (root) waiting.push_back({root, {}});
    while (!waiting.empty() && !table_is_full()) {
        const auto [ob, where] = waiting.pop_back();
        // The sibling is pushed before the contents, so the contents are popped first: a room with
        // a bag that holds a coin, and then a lamp, is visited as room, bag, coin, lamp. The
        // root's own siblings are left out.
        if (ob != root && ob->next_inv) waiting.push_back({ob->next_inv, where});
        const std::optional<whereabouts_t> inside = visit(ob, where);
        if (inside && ob->contains) waiting.push_back({ob->contains, *inside});
    }
    waiting.release();
}

// Interrogation. Until it is over, the table holds the objects that are to be asked.

bool gather(object_t* ob) {
    if (table_is_full() || !needs_interrogation(ob)) return false;
    loaded_objects[num_objects++] = ob;
    return true;
}

// Arrays can be nested to any depth, and can contain themselves.
void gather_from_array(const array_t* outermost) {
    growing_array_t<std::span<const svalue_t>> unread{TAG_TEMPORARY, "parser array walk"};
    word_map_t<bool> seen{TAG_TEMPORARY, "parser array walk"};
    const auto enter = [&](const array_t* array) {
        // Marks the array and tests the mark in one step, so an array that contains itself is
        // entered once.
        if (!std::exchange(seen[address_key(array)], true)) unread.push_back(array->items());
    };
    enter(outermost);
    while (!unread.empty()) {
        const std::span<const svalue_t> items = unread.pop_back();
        if (items.empty()) continue;
        // The rest goes back before the first item is looked at. A nested array then lies above it
        // and is read next, which keeps the order of the items.
        unread.push_back(items.subspan(1));
        if (items[0].type == T_OBJECT) gather(items[0].u.ob);
        if (items[0].type == T_ARRAY) enter(items[0].u.arr);
    }
    unread.release();
    seen.release();
}

void gather_users() {
    // Debug output runs LPC code, which can have the list replaced.
    push_array(master_user_list);
    for (const svalue_t& user : sp->u.arr->items()) {
        if (user.type == T_OBJECT && gather(user.u.ob))
            debug_verbose("adding: /%s", user.u.ob->name);
    }
    pop_stack();
}

void interrogate_everyone() {
    if (parse_env) {
        gather_from_array(parse_env);
    } else {
        if (is_destructed(parse_user)) error("No this_player()!\n");
        // The contents are entered whatever PF_INV_VISIBLE says. That flag is consulted later,
        // when the candidates are chosen.
        walk_inventory(parse_user->super, [](object_t* ob, whereabouts_t where) {
            gather(ob);
            return std::optional(where);
        });
    }
    interrogate_master();
    gather_users();
    for (int i = 0; i < num_objects; ++i) interrogate_object(loaded_objects[i]);
    // The work list ends here. The same table is filled again from the start with candidates.
    num_objects = 0;
}

// The candidates.

void add_candidate(object_t* ob, whereabouts_t where) {
    // The bits and the object share one index, so the count goes up last. The caller must have
    // made sure that there is room.
    my_objects[num_objects] = where.inside_user;
    cur_accessible[num_objects] = where.within_reach;
    cur_livings[num_objects] = has_parser_flag(ob, PF_LIVING);
    loaded_objects[num_objects++] = ob;
}

// Returns where its contents are, if they can be seen.
std::optional<whereabouts_t> add_local_candidate(object_t* ob, whereabouts_t where) {
    if (ob == parse_user) me_object = num_objects;
    add_candidate(ob, where);
    if (!has_parser_flag(ob, PF_INV_VISIBLE)) return std::nullopt;
    // Reach is lost at the first container that is not accessible and does not come back further
    // in: things in a box that can be seen into but not reached into are candidates, though not
    // within reach. Being inside the user likewise holds for all deeper levels.
    return whereabouts_t{where.within_reach && has_parser_flag(ob, PF_INV_ACCESSIBLE),
                         where.inside_user || ob == parse_user};
}

// The arrays being read at the moment, from the innermost outwards. An array found in this chain
// contains itself and is not entered again.
struct open_array_t {
    const array_t* array;
    const open_array_t* outer;

    bool includes(const array_t* other) const {
        return array == other || (outer && outer->includes(other));
    }
};

// An array that follows an object lists its contents. So each level adds a candidate, and the size
// of the table bounds the recursion.
void add_objects_from_array(const open_array_t& open, whereabouts_t where) {
    std::optional<whereabouts_t> inside_previous;
    for (const svalue_t& item : open.array->items()) {
        if (table_is_full()) return;
        // Only the item right after an object can be its contents, so the place is used up
        // whatever comes next. In ({ box, ({ coin }), ({ key }) }) the coin is in the box and the
        // last array is skipped.
        const std::optional<whereabouts_t> inside = std::exchange(inside_previous, std::nullopt);
        if (item.type == T_OBJECT && item.u.ob->pinfo) {
            inside_previous = add_local_candidate(item.u.ob, where);
        } else if (item.type == T_ARRAY && inside && !open.includes(item.u.arr)) {
            add_objects_from_array({item.u.arr, &open}, *inside);
        }
    }
}

void add_local_candidates() {
    if (parse_env) return add_objects_from_array({parse_env, nullptr}, {});
    walk_inventory(parse_user->super, [](object_t* ob, whereabouts_t where) {
        // An object without a record is no candidate, but its contents are still visited, as if
        // they lay where it does.
        return ob->pinfo ? add_local_candidate(ob, where) : where;
    });
}

bool is_in_sight(const object_t* user) {
    for (const object_t* place = user; place; place = place->super) {
        // Follows the way of the inventory walk in reverse, up to the user's surroundings. An
        // enclosing object that hides its contents ends it. The user asked about is exempt, since
        // its own contents do not matter here.
        if (place != user && place->pinfo && !has_parser_flag(place, PF_INV_VISIBLE)) return false;
        if (place == parse_user->super) return true;
    }
    return false;
}

void add_remote_users() {
    for (const svalue_t& user : master_user_list->items()) {
        if (table_is_full()) return;
        if (user.type != T_OBJECT || !user.u.ob->pinfo || is_in_sight(user.u.ob)) continue;
        // The default whereabouts count a remote user as within reach and not inside the user.
        add_candidate(user.u.ob, {});
    }
}

// The words.

hash_entry_t& add_hash_entry(const char* shared) {
    // The string must be a shared one, as words are told apart by address. The returned reference
    // holds until the next new entry, which may move the table.
    if (const int* place = place_of_word.find(address_key(shared))) return word_table[*place];
    place_of_word[address_key(shared)] = word_table.size();
    hash_entry_t& entry = word_table.push_back({});
    // The entry owns a reference to its name, which unload_objects() gives back.
    entry.name = ref_string(shared);
    return entry;
}

void add_my() {
    const char* my = make_shared_string("my");
    hash_entry_t& entry = add_hash_entry(my);
    free_string(my);
    // This assigns the whole set, so it has to come before add_to_hash_table(), or it would wipe
    // out objects that have "my" among their adjectives.
    entry.adj = my_objects;
    entry.is_adjective = true;
}

void add_nicknames() {
    mapTraverse(parse_nicks, [](mapping_node_t& node) {
        if (node.key().type != T_STRING) return;
        // The nickname is only marked here. expand_node() looks up its meaning if the word is
        // used.
        add_hash_entry(node.key().u.string).is_unresolved_nickname = true;
    });
}

// The two member pointers choose the list to read and the set to mark, so ids, plurals and
// adjectives share one loop.
void add_words(int candidate, std::span<const char*> parse_info_t::*list,
               bitvec_t hash_entry_t::*bearers) {
    // Debug output can take the record or the list away between two words.
    const object_t* ob = loaded_objects[candidate];
    for (size_t i = 0; ob->pinfo && i < (ob->pinfo->*list).size(); ++i) {
        hash_entry_t& entry = add_hash_entry((ob->pinfo->*list)[i]);
        (entry.*bearers).set(candidate);
        entry.is_adjective |= bearers == &hash_entry_t::adj;
        debug_verbose("add_hash_entry: %s", entry.name);
    }
}

void add_to_hash_table(int candidate) {
    debug_verbose("add_to_hash_table: /%s", loaded_objects[candidate]->name);
    add_words(candidate, &parse_info_t::ids, &hash_entry_t::noun);
    add_words(candidate, &parse_info_t::plurals, &hash_entry_t::plural);
    add_words(candidate, &parse_info_t::adjs, &hash_entry_t::adj);
}

void expand_node(hash_entry_t& entry) {
    // Cleared first, so the lookup is done once even if it leads to nothing. A nickname counts
    // only if it means an object that is among the candidates, otherwise the entry keeps the
    // meanings it had.
    entry.is_unresolved_nickname = false;
    const svalue_t* meant = find_string_in_mapping(parse_nicks, entry.name);
    if (meant->type != T_OBJECT || !meant->u.ob->pinfo) return;
    const auto place = std::find(loaded_objects, loaded_objects + num_objects, meant->u.ob);
    if (place != loaded_objects + num_objects) entry.noun.set(place - loaded_objects);
}

}  // namespace

void load_objects() {
    // The flag is set before the work starts, so a call made while the objects are being
    // interrogated returns at once.
    if (std::exchange(objects_loaded, true)) return;
    interrogate_everyone();

    add_local_candidates();
    num_local_objects = num_objects;
    add_remote_users();

    add_my();
    if (parse_nicks) add_nicknames();
    for (int i = 0; i < num_objects; ++i) add_to_hash_table(i);
}

void unload_objects() {
    // The names have to be freed while the table that lists them still exists.
    for (const hash_entry_t& entry : word_table) free_string(entry.name);
    word_table.release();
    place_of_word.release();
    my_objects = cur_livings = cur_accessible = {};
    num_objects = num_local_objects = 0;
    me_object = NO_CANDIDATE;
    objects_loaded = false;
}

void mark_word_table() {
    // One mark for each entry, to match the one reference that add_hash_entry() takes.
    for (const hash_entry_t& entry : word_table) mark_string(entry.name);
}

const hash_entry_t* find_word(std::string_view word) {
    // The typed word has to be turned into its shared string first, because the index knows
    // addresses and not text.
    const int* place = place_of_word.find(address_key(findstring(word)));
    if (!place) return nullptr;
    hash_entry_t& entry = word_table[*place];
    if (entry.is_unresolved_nickname) expand_node(entry);
    return &entry;
}

bitvec_t all_objects(bool remote_too) {
    // Shifting a full set right leaves as many low bits as there are objects: with three, bits 0
    // to 2.
    return bitvec_t().set() >> (MAX_CANDIDATES - (remote_too ? num_objects : num_local_objects));
}

// The search includes from itself, so a loop has to go on with the last result plus one.
int next_member(const bitvec_t& set, int from) {
    for (int i = from; i < num_objects; ++i) {
        if (set[i]) return i;
    }
    return NO_CANDIDATE;
}

void push_bitvec_as_array(const bitvec_t& set, int zeros_in_front) {
    array_t* array = int_allocate_array(zeros_in_front + static_cast<int>(set.count()));
    // Filled from the back: the first member visited gets the last cell. With two members and one
    // zero in front, cells 2 and 1 are written and cell 0 stays as allocated.
    svalue_t* next = array->item + array->size;
    for_each_member(
        set, [&](int i) { *--next = object_value(loaded_objects[i], "push_bitvec_as_array"); });
    push_refed_array(array);
}

}  // namespace varlo
