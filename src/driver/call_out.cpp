// A pending call can be reached in three ways, none of which depends on how many others there are:
// through the queue of its second, through its handle, and through the list of its object.
//
// LPC code also sees a call's slot, which is its second modulo 32. The slot is the low five bits of
// the handle, and searches and listings go by slot first and by time second.

#include "driver/call_out.h"

#include <algorithm>
#include <cinttypes>
#include <tuple>
#include <utility>

#include "base/clock.h"
#include "driver/command_giver.h"
#include "driver/shadows.h"
#include "interpreter/function.h"
#include "interpreter/recovery.h"
#include "values/array.h"
#include "values/growing_array.h"
#include "values/marks.h"
#include "values/outbuffer.h"
#include "values/word_map.h"

namespace varlo {

// It holds a reference to each value that it names.
struct pending_call_t {
    // The second at which to run, on the same clock as current_time. It is also the key of the
    // queue that holds the call, so it may change only while the call is out of that queue.
    int64_t due = 0;
    uint64_t serial = 0;  // counts the calls made since boot
    string_or_func function{};
    object_t* ob = nullptr;  // null when the function is a pointer
    array_t* vs = nullptr;   // the arguments, or null
    object_t* command_giver = nullptr;
    int handle = 0;

    pending_call_t* next = nullptr;  // in the queue of its second, or in the free list
    pending_call_t* previous = nullptr;
    pending_call_t* next_by_handle = nullptr;
    pending_call_t* next_of_object = nullptr;
    // Lets the call leave the list without a walk, whether it is the first or a later one.
    pending_call_t** link_of_object = nullptr;  // whatever points at it in that list

    // Null for a pointer that has lost its owner.
    object_t* object() const { return ob ? ob : function.f->hdr.owner; }
    int seconds_left() const { return saturate_to_int(due - current_time); }
};

namespace {

constexpr int RECORDS_PER_BLOCK = 20;
// Zero cannot serve for this, because it is the answer for a call that is due in the current
// second.
constexpr int NOT_PENDING = -1;

// Keeping both ends lets a call be appended at once, so those of one second run in the order in
// which they were queued.
struct queue_t {
    pending_call_t* first;
    pending_call_t* last;
};

// No queue is empty.
word_map_t<queue_t> queues{TAG_INDEX, "call_out queues"};
// The number of chains is a power of two, and no less than the number of calls.
growing_array_t<pending_call_t*> handle_chains{TAG_INDEX, "call_out handles"};
// Counts the calls that can be found. The one being run has already been taken off.
int num_pending = 0;
// The calls of all destructed objects, in place of those objects' own lists.
pending_call_t* orphans = nullptr;
// The call whose function is being run. It is in no queue, chain or list by then, so
// mark_call_outs() needs this to reach it.
pending_call_t* running = nullptr;
uint64_t last_serial = 0;

pending_call_t* call_list_free = nullptr;
// Counts the allocated records, those in the free list included.
int num_call = 0;

// Works on a second and on a handle alike, and needs the cycle size to be a power of two. Second
// 1000 gives slot 8, as 1000 is 31 * 32 + 8.
int slot_of(int64_t second_or_handle) {
    return static_cast<int>(second_or_handle & (CALLOUT_CYCLE_SIZE - 1));
}

// Records.

void recycle(pending_call_t* call) {
    call->next = std::exchange(call_list_free, call);
}

pending_call_t* allocate_call() {
    if (!call_list_free) {
        auto* block = allocate_items<pending_call_t>(RECORDS_PER_BLOCK, TAG_CALL_OUT,
                                                     "new_call_out: call_list_free");
        // Going backwards leaves the first record of the block at the head of the free list.
        for (int i = RECORDS_PER_BLOCK - 1; i >= 0; --i) recycle(&block[i]);
        num_call += RECORDS_PER_BLOCK;
    }
    // The record leaves the free list before it is constructed anew, which resets every link and
    // reference in it.
    return new (std::exchange(call_list_free, call_list_free->next)) pending_call_t{};
}

// A null ob means that the function is a pointer, with no name or object to release. The arguments
// are null if push_arguments() has taken them. The call must already be out of every queue, chain
// and list.
void free_call(pending_call_t* call) {
    if (call->vs) free_array(call->vs);
    if (call->ob) {
        free_string(call->function.s);
        free_object(call->ob, "free_call");
    } else {
        free_funp(call->function.f);
    }
    if (call->command_giver) free_object(call->command_giver, "free_call");
    recycle(call);
}

// Must match free_call(): each reference released there is counted here.
void mark_call(const pending_call_t* call) {
    mark_reference(call->vs);
    mark_reference(call->ob);
    mark_callback(call->function, !call->ob);
    mark_reference(call->command_giver);
}

// The three ways to a call.

void enqueue(pending_call_t* call) {
    // A second without a queue gets one here, with both ends null.
    queue_t& queue = queues[call->due];
    call->next = nullptr;
    call->previous = queue.last;
    (queue.last ? queue.last->next : queue.first) = call;
    queue.last = call;
}

void dequeue(pending_call_t* call) {
    queue_t& queue = *queues.find(call->due);
    (call->previous ? call->previous->next : queue.first) = call->next;
    (call->next ? call->next->previous : queue.last) = call->previous;
    // An emptied queue is erased, so a second that is found in the map has at least one call.
    if (!queue.first) queues.erase(call->due);
}

pending_call_t* first_due_at(int64_t second) {
    // Uses find(), since looking up a second with [] could leave an empty queue behind.
    const queue_t* queue = queues.find(second);
    return queue ? queue->first : nullptr;
}

// The visitor must not unlink or free the call, because the way on is read from it afterwards.
// Nothing may rely on the order of the seconds, and listings sort for themselves.
template <class Visit>
void for_each_call(Visit visit) {
    queues.for_each([&](const queue_t& queue) {
        for (pending_call_t* call = queue.first; call; call = call->next) visit(call);
    });
}

pending_call_t*& list_for(object_t* ob) {
    return is_alive(ob) ? ob->call_outs : orphans;
}

void join_list(pending_call_t*& list, pending_call_t* call) {
    // The old head is told of its new predecessor, the next_of_object field of the new call,
    // before that call takes its place.
    if (list) list->link_of_object = &call->next_of_object;
    call->next_of_object = std::exchange(list, call);
    call->link_of_object = &list;
}

// The call's own two fields are left as they were, so it must be freed or put into another list
// next.
void leave_list(pending_call_t* call) {
    *call->link_of_object = call->next_of_object;
    if (call->next_of_object) call->next_of_object->link_of_object = call->link_of_object;
}

// The link that points at the call with this handle, or the null one at the end of its chain.
pending_call_t*& link_by_handle(int handle) {
    // Calls that are made in a row get neighbouring chains, which spares the processor's cache.
    constexpr int CALLS_IN_A_ROW = 64;
    // The division takes off the slot bits and leaves the serial part. It is unsigned because a
    // handle can be negative.
    const uint32_t serial = static_cast<uint32_t>(handle) / CALLOUT_CYCLE_SIZE;
    // Serials 128 to 191 share one hashed value and differ by the serial itself, so they fall into
    // 64 successive chains, wrapping at the end of the table.
    const uint32_t hash = serial + hash_word(serial / CALLS_IN_A_ROW);
    // The mask needs a power of two and at least one chain. schedule() and find_by_handle() see to
    // the latter.
    pending_call_t** link = &handle_chains[static_cast<int>(hash & (handle_chains.size() - 1))];
    while (*link && (*link)->handle != handle) link = &(*link)->next_by_handle;
    return *link;
}

void add_handle_chains() {
    constexpr int FEWEST_CHAINS = 64;
    // The first extension gives 64 chains and each later one doubles them, which keeps the number
    // a power of two.
    handle_chains.extend(std::max(handle_chains.size(), FEWEST_CHAINS));
    // A new size sends handles to other chains, so all are emptied and refilled from the queues.
    // The call that caused the growth is not queued yet and is added by assign_handle().
    std::ranges::fill(handle_chains, nullptr);
    for_each_call([](pending_call_t* call) {
        // The old successor must be forgotten before the call goes to the end of its new chain, or
        // the chain would run on into calls of another.
        call->next_by_handle = nullptr;
        link_by_handle(call->handle) = call;
    });
}

// A handle has room for 27 bits of the serial number. Once they wrap it could be 0, which means
// "no call", or that of a call that is still waiting.
void assign_handle(pending_call_t* call) {
    do {
        call->serial = ++last_serial;
        // With serial 3 and slot 8 the handle is 3 * 32 + 8 = 104. The product is computed in 64
        // bits and then cut to an int, so from serial 2^26 on a handle can be negative.
        call->handle = static_cast<int>(call->serial * CALLOUT_CYCLE_SIZE + slot_of(call->due));
    } while (call->handle == 0 || link_by_handle(call->handle));
    // The loop ended on a null link, the end of the chain, and the call is appended there.
    link_by_handle(call->handle) = call;
}

void schedule(pending_call_t* call) {
    // The new call is counted first, so the first call creates the chains and the 65th doubles
    // them. This must come before assign_handle(), which searches them.
    if (++num_pending > handle_chains.size()) add_handle_chains();
    assign_handle(call);
    enqueue(call);
    join_list(list_for(call->object()), call);
}

// Undoes schedule(). Both the handle and due must still be what they were when the call was filed,
// as they are used to find it.
void unschedule(pending_call_t* call) {
    --num_pending;
    link_by_handle(call->handle) = call->next_by_handle;
    dequeue(call);
    leave_list(call);
}

// Accepts null, so the result of a search can be passed straight in. The time left is read before
// the record is recycled.
int cancel(pending_call_t* call) {
    if (!call) return NOT_PENDING;
    const int seconds_left = call->seconds_left();
    unschedule(call);
    free_call(call);
    return seconds_left;
}

// Searches.

bool is_listed_before(const pending_call_t* a, const pending_call_t* b) {
    // Slot goes before time: a call due at 1030, in slot 6, is listed before one due at 1010, in
    // slot 18. The serial settles ties within a second.
    return std::tuple(slot_of(a->due), a->due, a->serial) <
           std::tuple(slot_of(b->due), b->due, b->serial);
}

// The caller releases the list.
growing_array_t<pending_call_t*> calls_in_listing_order() {
    growing_array_t<pending_call_t*> calls{TAG_TEMPORARY, "call_out listing"};
    for_each_call([&](pending_call_t* call) { calls.push_back(call); });
    std::ranges::sort(calls, is_listed_before);
    return calls;
}

pending_call_t* find_by_name(object_t* ob, const char* name) {
    // Names are shared strings, so the loop can compare pointers instead of text.
    const char* shared = findstring(name);
    pending_call_t* found = nullptr;
    for (pending_call_t* call = list_for(ob); call; call = call->next_of_object) {
        // The object is tested first because the list also holds calls of function pointers, for
        // which ob is null and function.s must not be read. In the list of orphans it also tells
        // one object's calls from another's.
        if (call->ob != ob || call->function.s != shared) continue;
        // Of several calls to one function the first in listing order is taken, which need not be
        // the one due soonest.
        if (!found || is_listed_before(call, found)) found = call;
    }
    return found;
}

pending_call_t* find_by_handle(int handle, const char* asker) {
    if (tracing(DEBUG_CALL_OUT)) {
        trace(DEBUG_CALL_OUT, "%s: handle: %i slot: %i", asker, handle, slot_of(handle));
    }
    // With nothing pending there may be no chains yet, and link_by_handle() needs at least one.
    return num_pending ? link_by_handle(handle) : nullptr;
}

// Traces.

void trace_new_call(const object_t* ob, const pending_call_t* call) {
    const int delay = call->seconds_left();
    trace(DEBUG_CALL_OUT, "new_call_out: /%s delay %i", ob->name, delay);
    trace(DEBUG_CALL_OUT, "  function: %s", call->ob ? call->function.s : "<function>");
    trace(DEBUG_CALL_OUT,
          "Current time: %" PRIi64 "  Executes at: %" PRIi64 "  Slot: %i  Delay: %i", current_time,
          call->due, slot_of(call->due), delay / CALLOUT_CYCLE_SIZE);
}

void trace_search(const object_t* ob, const char* name, const pending_call_t* found) {
    trace(DEBUG_CALL_OUT, "find_call_out: /%s \"%s\"", ob->name, name);
    // An unsuccessful search is traced through all slots, a successful one up to the slot of the
    // call.
    const int last_slot = found ? slot_of(found->due) : CALLOUT_CYCLE_SIZE - 1;
    for (int slot = 0; slot <= last_slot; ++slot) trace(DEBUG_CALL_OUT, "   Slot: %i", slot);
}

void trace_removal(const object_t* ob, const char* name, const pending_call_t* found) {
    trace(DEBUG_CALL_OUT, "remove_call_out: /%s \"%s\"", ob->name, name);
    auto calls = calls_in_listing_order();
    for (const pending_call_t* call : calls) {
        trace(DEBUG_CALL_OUT, "   Slot: %i\n", slot_of(call->due));
        if (call == found) break;
    }
    calls.release();
    trace(DEBUG_CALL_OUT, found ? "   found." : "   not found.");
}

// Running the calls.

object_t* command_giver_for(const pending_call_t* call) {
    // The living that was giving a command when the call was made, if it is still alive. Otherwise
    // a call by name falls back on its own object, and a function pointer gets none.
    if (is_alive(call->command_giver)) return call->command_giver;
    return call->ob ? living_behind_shadows(call->ob) : nullptr;
}

int push_arguments(pending_call_t* call) {
    if (!call->vs) return 0;
    const int count = call->vs->size;
    push_some_svalues(call->vs->item, count);
    // The field is cleared so that free_call() does not release the arguments a second time.
    free_array(std::exchange(call->vs, nullptr));
    return count;
}

void make_call(pending_call_t* call) {
    save_command_giver(command_giver_for(call));
    if (command_giver && tracing(DEBUG_CALL_OUT)) {
        trace(DEBUG_CALL_OUT, "         command_giver: /%s", command_giver->name);
    }
    const int num_arg = push_arguments(call);
    if (!call->ob) {
        call_function_pointer(call->function.f, num_arg);
    } else if (call->function.s[0] == '#') {
        // This raises, and run_guarded() in run_call() catches it.
        error("Illegal function name\n");
    } else {
        apply(call->function.s, call->ob, num_arg, ORIGIN_INTERNAL);
    }
    restore_command_giver();
}

void run_call(pending_call_t* call) {
    // The call is taken off before its function runs. That function can therefore neither find nor
    // cancel its own call, and destructing its object does not free the record in use.
    unschedule(call);
    const object_t* ob = call->object();
    if (tracing(DEBUG_CALL_OUT)) trace(DEBUG_CALL_OUT, "      /%s", ob ? ob->name : "(null)");
    if (is_alive(ob)) {
        running = call;
        // The guard keeps an error in one call from stopping those after it, and makes sure that
        // the record is freed below.
        run_guarded([&] { make_call(call); });
        running = nullptr;
    } else {
        trace(DEBUG_CALL_OUT, "         (destructed)");
    }
    free_call(call);
}

// A function that keeps calling itself with no delay would hold the clock at this second for ever.
void postpone_calls_made_after(uint64_t serial) {
    for (pending_call_t *call = first_due_at(current_time), *next; call; call = next) {
        // Read in advance, because enqueue() overwrites it.
        next = call->next;
        if (call->serial <= serial) continue;
        dequeue(call);
        // The time changes between the two steps because dequeue() looks for the queue under the
        // old second. The call then goes behind those already waiting for the next one.
        ++call->due;
        enqueue(call);
    }
}

// False when the evaluation budget ran out first.
bool run_calls_of_this_second() {
    trace(DEBUG_CALL_OUT, "   slot %i", slot_of(current_time));
    // Marks off the calls that are made during this run. If it is 40, those from 41 on are
    // postponed when the budget runs out, while older ones keep their second.
    const uint64_t last_made_before = last_serial;
    const uint32_t budgets_spent = num_too_long_evaluations;
    // The head is looked up afresh each time, since a call may add or cancel others. One made with
    // no delay joins this same queue and runs in the same pass.
    while (pending_call_t* call = first_due_at(current_time)) {
        run_call(call);
        if (num_too_long_evaluations == budgets_spent) continue;
        debug_message("Maximum evaluation cost reached while trying to process call_outs\n");
        postpone_calls_made_after(last_made_before);
        return false;
    }
    return true;
}

svalue_t describe(const pending_call_t* call) {
    array_t* entry = int_allocate_empty_array(3);
    entry->item[0] = object_value(call->object(), "get_all_call_outs");
    entry->item[1] = shared_string_cell(call->ob ? ref_string(call->function.s)
                                                 : make_shared_string("<function>"));
    entry->item[2] = number_cell(call->seconds_left());
    return array_cell(entry);
}

}  // namespace

int new_call_out(object_t* ob, const svalue_t* function, int delay,
                 std::span<const svalue_t> args) {
    // This is the one step that can raise.
    array_t* vs = args.empty() ? nullptr : allocate_empty_array(std::ssize(args));
    if (vs) std::ranges::transform(args, vs->item, copy_of);

    pending_call_t* call = allocate_call();
    call->vs = vs;
    // A negative delay counts as none.
    call->due = current_time + std::max(delay, 0);
    // A call by name holds ob. For a pointer the field stays null, which is how the other
    // functions tell the two apart, and the pointer's owner takes its place.
    if (function->type == T_STRING) {
        call->function.s = make_shared_string(svalue_text(*function));
        call->ob = add_ref(ob, "call_out");
    } else {
        call->function.f = copy_of(*function).u.fp;
    }
    if (command_giver) call->command_giver = add_ref(command_giver, "new_call_out");

    schedule(call);
    if (tracing(DEBUG_CALL_OUT)) trace_new_call(ob, call);
    return call->handle;
}

void call_out() {
    current_interactive = nullptr;
    // Read once, so time that passes while the calls run is left for the next round.
    const int64_t real_time = get_current_time();
    trace(DEBUG_CALL_OUT,
          "Calling call_outs: current_time: %" PRIi64 " real_time: %" PRIi64
          " difference: %" PRIi64,
          current_time, real_time, real_time - current_time);
    // The clock advances one second at a time, so each call sees the second it was due in. From
    // 100 to a real time of 103 it runs the seconds 100, 101, 102 and 103. If the budget runs out
    // the clock stays where it is, and the next round resumes with what is left of that second.
    while (run_calls_of_this_second() && current_time < real_time) {
        ++current_time;
        trace(DEBUG_CALL_OUT, "   current_time = %" PRIi64, current_time);
    }
    trace(DEBUG_CALL_OUT, "Done.");
}

int find_call_out(object_t* ob, const char* name) {
    const pending_call_t* call = find_by_name(ob, name);
    if (tracing(DEBUG_CALL_OUT)) trace_search(ob, name, call);
    return call ? call->seconds_left() : NOT_PENDING;
}

int remove_call_out(object_t* ob, const char* name) {
    pending_call_t* call = find_by_name(ob, name);
    // The trace compares with the call and must come before it is freed.
    if (tracing(DEBUG_CALL_OUT)) trace_removal(ob, name, call);
    return cancel(call);
}

int find_call_out_by_handle(int handle) {
    const pending_call_t* call = find_by_handle(handle, "find_call_out_by_handle");
    return call ? call->seconds_left() : NOT_PENDING;
}

int remove_call_out_by_handle(int handle) {
    return cancel(find_by_handle(handle, "remove_call_out_by_handle"));
}

void orphan_call_outs(object_t* ob) {
    while (pending_call_t* call = ob->call_outs) {
        // Both lists use the same link fields, so the call must leave one before it joins the
        // other. It stays in its queue and chain, and can still be found by handle.
        leave_list(call);
        join_list(orphans, call);
    }
}

// Cancels the calls of ob and, whoever owned them, all orphans. A null ob clears the orphans
// alone.
void remove_all_call_out(object_t* ob) {
    while (ob && ob->call_outs) cancel(ob->call_outs);
    while (orphans) cancel(orphans);
}

void reclaim_call_outs() {
    remove_all_call_out(nullptr);
    for_each_call([](pending_call_t* call) {
        // The call itself stays. Giving up the reference lets the destructed object go, and
        // command_giver_for() would have passed it over in any case.
        if (!call->command_giver || !is_destructed(call->command_giver)) return;
        free_object(std::exchange(call->command_giver, nullptr), "reclaim_call_outs");
    });
}

array_t* get_all_call_outs() {
    int64_t count = 0;
    for_each_call([&](const pending_call_t* call) { count += is_alive(call->object()); });
    // Allocated before the temporary list, which would not be released if this raised.
    array_t* result = allocate_empty_array(count);

    auto calls = calls_in_listing_order();
    svalue_t* next = result->item;
    for (const pending_call_t* call : calls) {
        // The same test as in the count above, so the calls fill the array exactly.
        if (is_alive(call->object())) *next++ = describe(call);
    }
    calls.release();
    return result;
}

// A verbose of 1 prints a section and -1 prints nothing, while other values give one line. The
// result is the size of all allocated records, free ones included.
int64_t print_call_out_usage(outbuffer_t* out, int verbose) {
    const auto bytes = static_cast<int64_t>(num_call * sizeof(pending_call_t));
    if (verbose == 1) {
        outbuf_add(out, "Call out information:\n");
        outbuf_add(out, "---------------------\n");
        outbuf_addv(out, "Number of allocated call outs: %8d, %8" PRId64 " bytes\n", num_call,
                    bytes);
        outbuf_addv(out, "Current length: %d\n", num_pending);
    } else if (verbose != -1) {
        outbuf_addv(out, "call out:\t\t\t%8d %8" PRId64 " (current length %d)\n", num_call, bytes,
                    num_pending);
    }
    return bytes;
}

void mark_call_outs() {
    for_each_call(mark_call);
    if (running) mark_call(running);
}

}  // namespace varlo
