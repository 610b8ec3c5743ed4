/*
 * Keeps the lookups that wait for an answer and a ring of host names already known.
 * query_addr_number() sends a text and stores the callback in a free slot; handle_lookup_reply()
 * later finds the slots by the echoed text, calls back and frees them. A name found for an address
 * also enters the ring. query_addr_name() takes no slot, so its answer is seen only through
 * cached_host_name().
 */
#include "network/address_client.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

#include "base/text.h"
#include "driver/callbacks.h"
#include "network/address_link.h"
#include "network/descriptors.h"
#include "values/marks.h"

namespace varlo {
namespace {

constexpr int MAX_PENDING_LOOKUPS = 200;
constexpr int NAME_CACHE_SIZE = 200;
constexpr std::string_view NOT_FOUND = "0";

// A lookup that resolve() has started.
struct ipnumberentry_t {
    const char* name = nullptr;  // shared; null in a free entry
    svalue_t call_back = const0;
    object_t* ob_to_call = nullptr;  // counted
};

struct ipentry_t {
    in_addr_t addr = 0;
    const char* name = nullptr;  // shared; null in an empty entry
};

std::array<ipnumberentry_t, MAX_PENDING_LOOKUPS> ipnumbertable;

// A ring: ipcur is the oldest entry.
std::array<ipentry_t, NAME_CACHE_SIZE> iptable;
int ipcur = 0;

const char* find_cached_name(in_addr_t addr) {
    for (const ipentry_t& entry : iptable) {
        if (entry.name && entry.addr == addr) return entry.name;
    }
    return nullptr;
}

// An address that is already in the ring keeps its first name and its age. Otherwise the oldest
// entry gives way, its string is released, and ipcur moves on, from 199 back to 0.
void add_ip_entry(in_addr_t addr, const char* name) {
    if (find_cached_name(addr)) return;
    ipentry_t& oldest = iptable[ipcur];
    if (oldest.name) free_string(oldest.name);
    oldest = {addr, make_shared_string(name)};
    ipcur = (ipcur + 1) % NAME_CACHE_SIZE;
}

// Numbers start at 1, because query_addr_number() returns 0 for a lookup that was not started.
int number_of(const ipnumberentry_t& lookup) {
    return static_cast<int>(&lookup - ipnumbertable.data()) + 1;
}

// Releases the three references that the entry owns. Clearing it afterwards leaves the name null,
// which is what makes the slot free.
void free_lookup(ipnumberentry_t* lookup) {
    free_string(lookup->name);
    int_free_svalue(&lookup->call_back, "free_lookup");
    free_object(lookup->ob_to_call, "free_lookup");
    *lookup = {};
}

void push_if_found(std::string_view text) {
    if (text == NOT_FOUND) {
        push_undefined();
    } else {
        share_and_push_string(text);
    }
}

// The callback gets the host name, the address and the number, in this order whichever of the two
// was asked for. A text that starts with a digit counts as an address, so the answer is then the
// name.
void report_answer(const ipnumberentry_t& lookup, const char* answer) {
    const bool asked_for_name = is_digit(lookup.name[0]);
    safe_call_callback(lookup.call_back, lookup.ob_to_call, [&] {
        push_if_found(asked_for_name ? answer : lookup.name);
        push_if_found(asked_for_name ? lookup.name : answer);
        push_number(number_of(lookup));
    });
}

void got_addr_number(const char* answer, std::string_view key) {
    for (ipnumberentry_t& lookup : ipnumbertable) {
        if (lookup.name && is_destructed(lookup.ob_to_call)) free_lookup(&lookup);
    }
    for (ipnumberentry_t& lookup : ipnumbertable) {
        if (!lookup.name || lookup.name != key) continue;
        // Asked again although the first loop dropped such entries, because a callback made in
        // this loop may destruct the object of a later entry.
        if (!is_destructed(lookup.ob_to_call)) report_answer(lookup, answer);
        // Freed after the callback, so that a lookup started by it cannot take this slot while its
        // number is being reported.
        free_lookup(&lookup);
    }
}

// The server echoes the text, so blanks and line ends in it would forge replies.
bool can_be_sent(std::string_view name) {
    const auto is_visible = [](unsigned char c) { return c > ' ' && c != 0x7f; };
    return name.size() <= MAX_LOOKUP_LENGTH && std::ranges::all_of(name, is_visible);
}

}  // namespace

void query_addr_name(const sockaddr_in& address) {
    send_lookup(dotted_address(address).text, "query_addr_name");
}

const char* cached_host_name(const sockaddr_in& address) {
    return find_cached_name(address.sin_addr.s_addr);
}

int query_addr_number(std::string_view name, const svalue_t& call_back) {
    // A full table is noticed only after sending. The caller is then called back at once, and the
    // later reply finds no slot for this request.
    if (can_be_sent(name) && send_lookup(name, "query_addr_number")) {
        for (ipnumberentry_t& lookup : ipnumbertable) {
            if (lookup.name) continue;
            lookup = {make_shared_string(name), keep_callback(call_back),
                      add_ref(current_object, "query_addr_number")};
            return number_of(lookup);
        }
    }
    // The callback lies below its arguments and is not counted among the 2. No lookup number is
    // passed, since none was given out.
    push_svalue(call_back);
    share_and_push_string(name);
    push_undefined();
    call_pushed_callback(current_object, 2, ORIGIN_INTERNAL);
    return 0;
}

void handle_lookup_reply(const char* key, const char* answer) {
    got_addr_number(answer, key);
    // The second test turns away texts that start with a digit but are no address. Failures are
    // not cached, so the same address can be asked again.
    if (is_digit(key[0]) && inet_addr(key) != INADDR_NONE && answer != NOT_FOUND) {
        add_ip_entry(inet_addr(key), answer);
    }
}

void mark_iptable() {
    for (const ipentry_t& entry : iptable) mark_string(entry.name);
    for (const ipnumberentry_t& lookup : ipnumbertable) {
        mark_string(lookup.name);
        mark_svalue(&lookup.call_back);
        mark_reference(lookup.ob_to_call);
    }
}

}  // namespace varlo
