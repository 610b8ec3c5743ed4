// The table behind find_living() and find_player().
#include <utility>

#include "base/text.h"
#include "driver/actions.h"
#include "driver/object.h"
#include "efuns/efunctions.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

constexpr int HASHED_NAME_LENGTH = 20;

int num_living_names = 0;
// Both sums start at 1, so the average in stat_living_objects() never divides by zero, and reads
// 1.00 before the first search.
int64_t num_searches = 1;
int64_t search_length = 1;

object_t*& bucket_of(const char* name) {
    // The mask reaches each bucket only if LIVING_HASH_SIZE is a power of two.
    return hashed_living[whashstr(name, HASHED_NAME_LENGTH) & (LIVING_HASH_SIZE - 1)];
}

// Follows the links rather than the objects, so the first of a chain is taken out like one in the
// middle. An object without a name is in no chain and is left as it is.
void forget_name(object_t* ob) {
    if (!ob->living_name) return;
    object_t** link = &bucket_of(ob->living_name);
    while (*link && *link != ob) link = &(*link)->next_hashed_living;
    if (!*link) fatal("remove_living_name: Object named %s no in hash list.\n", ob->living_name);
    *link = std::exchange(ob->next_hashed_living, nullptr);
    free_string(std::exchange(ob->living_name, nullptr));
    --num_living_names;
}

void set_living_name(object_t* ob, std::string_view name) {
    if (is_destructed(ob)) return;
    // An object has one next_hashed_living and so fits into one chain: the old name has to go
    // first.
    forget_name(ob);
    ob->living_name = make_shared_string(name);
    ob->next_hashed_living = std::exchange(bucket_of(ob->living_name), ob);
    ++num_living_names;
}

struct search_t {
    object_t** link;  // points at null when nothing was found
    int length;
};

search_t search_bucket(const char* name, int needed_flags, int barred_flags) {
    search_t search{&bucket_of(name), 0};
    for (; *search.link; search.link = &(*search.link)->next_hashed_living) {
        const object_t* ob = *search.link;
        ++search.length;
        // Passes only if the needed flags are all set and the barred ones all clear. With O_HIDDEN
        // barred, a hidden object keeps that bit and so differs from needed_flags.
        if ((ob->flags & (needed_flags | barred_flags)) != needed_flags) continue;
        if (std::string_view{name} == ob->living_name) break;
    }
    return search;
}

void find_by_living_name(bool user, const char* efun) {
    const auto args = efun_arguments();
    object_t* found = find_living_object(args[0].u.string, user);
    efun_return(args, found ? object_value(found, efun) : const0);
}

}  // namespace

object_t* find_living_object(const char* name, bool user) {
    const int needed_flags = O_ENABLE_COMMANDS | (user ? O_ONCE_INTERACTIVE : 0);
    search_t search = search_bucket(name, needed_flags, 0);
    if (*search.link && ((*search.link)->flags & O_HIDDEN)) {
        // The master may change the table while it thinks.
        const bool may_see = valid_hide(current_object);
        // The link from the first search may be stale by now, so the search starts over. Without
        // leave, hidden objects are barred, which can still turn up a visible one of the same
        // name.
        search = search_bucket(name, needed_flags, may_see ? 0 : O_HIDDEN);
    }
    ++num_searches;
    search_length += search.length;

    object_t* found = *search.link;
    // Moves the object to the front of its chain, where the next search meets it first. If it is
    // there already, the link is the bucket itself, and the two steps cancel out.
    if (found) {
        *search.link = found->next_hashed_living;
        found->next_hashed_living = std::exchange(bucket_of(name), found);
    }
    return found;
}

void remove_living_name(object_t* ob) {
    ob->flags &= ~O_ENABLE_COMMANDS;
    forget_name(ob);
}

void stat_living_objects(outbuffer_t* out) {
    outbuf_add(out, "Hash table of living objects:\n");
    outbuf_add(out, "-----------------------------\n");
    outbuf_addv(out, "%d living named objects, average search length: %4.2f\n\n", num_living_names,
                static_cast<double>(search_length) / static_cast<double>(num_searches));
}

void f_set_living_name() {
    const auto args = efun_arguments();
    set_living_name(current_object, svalue_text(args[0]));
    efun_return(args);
}

void f_find_living() {
    find_by_living_name(false, "find_living");
}

void f_find_player() {
    find_by_living_name(true, "find_player");
}

}  // namespace varlo
