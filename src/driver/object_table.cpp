// The table from names to objects. It starts at the configured size and doubles when it is full.
#include <bit>
#include <cinttypes>
#include <cstring>

#include "base/errors.h"
#include "base/settings.h"
#include "base/text.h"
#include "driver/object.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// A power of two itself, so rounding a configured size up to one cannot exceed it.
constexpr int MAX_INITIAL_SIZE = 1 << 24;

object_t** obj_table = nullptr;
// Must be a power of two once the table exists, because bucket_of uses size - 1 as a mask.
uint32_t otable_size = 0;
// What the report takes the size to be: the configured one, until the table has grown.
int64_t nominal_size = 0;

int64_t objs_in_table = 0;
// These three count searches from everywhere. The two user counters below cover only
// lookup_object_hash, and the report takes the difference as internal.
int64_t obj_searches = 0;
int64_t obj_probes = 0;
int64_t objs_found = 0;
int64_t user_obj_lookups = 0;
int64_t user_obj_found = 0;

// With 1024 buckets, hash 5000 falls into bucket 904. The result refers to the slot itself, so
// callers can replace the head, but it does not outlive a resize.
object_t*& bucket_of(uint32_t hash) {
    return obj_table[hash & (otable_size - 1)];
}

// Relies on the stored hash and leaves objs_in_table alone, since resizing and reordering also
// come through here.
void add_to_bucket(object_t* ob) {
    object_t*& head = bucket_of(ob->name_hash);
    ob->next_hash = head;
    head = ob;
}

void resize_table(uint32_t size) {
    // Keeps hold of the old table while the new one takes its place. On the first call it is
    // empty, and there is nothing to move or free.
    const std::span<object_t*> old{obj_table, otable_size};
    obj_table = static_cast<object_t**>(
        debugcalloc(size, sizeof(object_t*), TAG_OBJECT_TABLE, "init_otable"));
    otable_size = size;
    // Each successor is read before add_to_bucket overwrites the link. Going from 8 to 16 buckets,
    // hash 13 moves from bucket 5 to bucket 13, while hash 5 stays in 5.
    for (object_t* chain : old) {
        while (chain) add_to_bucket(std::exchange(chain, chain->next_hash));
    }
    if (!old.empty()) debugfree(old.data());
}

// What is found is moved to the head of its chain.
object_t* find_in_table(const char* name, uint32_t hash) {
    ++obj_searches;
    object_t*& head = bucket_of(hash);
    for (object_t** link = &head; *link; link = &(*link)->next_hash) {
        object_t* const ob = *link;
        ++obj_probes;
        // Comparing the hashes first spares a text comparison for most other names in the chain.
        if (ob->name_hash != hash || std::strcmp(ob->name, name) != 0) continue;
        if (ob != head) {
            *link = ob->next_hash;
            add_to_bucket(ob);
        }
        ++objs_found;
        return ob;
    }
    return nullptr;
}

double average(int64_t total, int64_t count) {
    return count ? static_cast<double>(total) / static_cast<double>(count) : 0.0;
}

}  // namespace

void init_otable() {
    // A setting of 1000 gives a nominal size of 1000 and a table of 1024. Zero or less is raised
    // to 1.
    nominal_size = std::clamp(setting(Setting::object_table_size), 1, MAX_INITIAL_SIZE);
    resize_table(std::bit_ceil(static_cast<uint32_t>(nominal_size)));
}

object_t* lookup_object_hash(const char* name) {
    object_t* const ob = find_in_table(name, hash_text(name));
    ++user_obj_lookups;
    if (ob) ++user_obj_found;
    return ob;
}

// Also false when another object has the name. The search counts in the statistics and may reorder
// the chain.
bool holds_its_name(const object_t* ob) {
    return find_in_table(ob->name, ob->name_hash) == ob;
}

void enter_object_hash(object_t* ob) {
    // The hash is stored once, so the name must not change while the object is in the table.
    ob->name_hash = hash_text(ob->name);
    if (find_in_table(ob->name, ob->name_hash)) {
        fatal("Duplicate object \"/%s\" in object hash table", ob->name);
    }
    // Grows when there is one object per bucket: with 1024 buckets, the 1025th object doubles the
    // table to 2048.
    if (objs_in_table == otable_size) {
        resize_table(2 * otable_size);
        nominal_size = otable_size;
    }
    add_to_bucket(ob);
    ++objs_in_table;
}

void remove_object_hash(object_t* ob) {
    if (!holds_its_name(ob)) fatal("Remove object \"/%s\": found a different object!", ob->name);
    // The check above has just moved the object to the head of its chain, so replacing the head
    // with its successor is enough to take it out.
    bucket_of(ob->name_hash) = std::exchange(ob->next_hash, nullptr);
    --objs_in_table;
}

int64_t show_otable_status(outbuffer_t* out, int verbose) {
    const int64_t table_bytes = nominal_size * int64_t{sizeof(object_t*)};
    // Counts the bare record of each object plus the table, without variables or names. This total
    // is returned whether or not anything is printed.
    const int64_t total = objs_in_table * int64_t{sizeof(object_t)} + table_bytes;
    if (verbose == 1) {
        outbuf_add(out, "Object name hash table status:\n");
        outbuf_add(out, "------------------------------\n");
        outbuf_addv(out, "Average hash chain length:       %10.2f\n",
                    average(objs_in_table, nominal_size));
        outbuf_addv(out, "Average search length:           %10.2f\n",
                    average(obj_probes, obj_searches));
        outbuf_addv(out, "Internal lookups (succeeded):    %" PRId64 " (%" PRId64 ")\n",
                    obj_searches - user_obj_lookups, objs_found - user_obj_found);
        outbuf_addv(out, "External lookups (succeeded):    %" PRId64 " (%" PRId64 ")\n",
                    user_obj_lookups, user_obj_found);
    } else if (verbose == 0) {
        outbuf_addv(out, "Obj table overhead:\t\t%8" PRId64 " %8" PRId64 "\n", table_bytes, total);
    }
    return total;
}

}  // namespace varlo
