// The efuns about players' connections.
#include <unistd.h>

#include "base/arithmetic.h"
#include "base/clock.h"
#include "driver/command_giver.h"
#include "driver/queries.h"
#include "efuns/efunctions.h"
#include "network/address_client.h"
#include "network/comm.h"
#include "network/descriptors.h"

namespace varlo {
namespace {

// query_host_name() cuts a longer name to its first 39 characters.
constexpr size_t MAX_OWN_HOST_NAME = 39;

// The cell it gives goes straight to efun_return(), which takes over the reference. An object that
// is no longer alive is shown to LPC as 0.
svalue_t object_or_zero(object_t* ob, const char* efun) {
    return is_alive(ob) ? object_value(ob, efun) : const0;
}

// A number after the function is the flags. Whatever follows is for the function.
void bind_next_input(decltype(input_to) bind) {
    const auto args = efun_arguments();
    const bool has_flags = args.size() > 1 && args[1].type == T_NUMBER;
    // A number in second place is taken as the flags even when the caller meant it for the
    // function. So (f, 1, "a") binds flags 1 and passes on "a", (f, "a", 1) binds flags 0 and
    // passes on both, and to pass 5 alone the call must be (f, 0, 5).
    const int flags = has_flags ? args[1].u.number : 0;
    efun_return(args, number_cell(bind(args[0], flags, args.subspan(has_flags ? 2 : 1))));
}

// Without an argument it describes command_giver, who may be null. No user or no connection gives
// 0. When by_name finds no cached name, the result is the dotted address instead.
void describe_peer(bool by_name) {
    const auto args = efun_arguments();
    const object_t* user = args.empty() ? command_giver : args[0].u.ob;
    if (!user || !user->interactive) {
        efun_return(args, const0);
        return;
    }
    const sockaddr_in& peer = user->interactive->addr;
    const char* name = by_name ? cached_host_name(peer) : nullptr;
    // The result needs a reference of its own. ref_string() adds one to the cached name, and
    // make_shared_string() makes one for the address.
    efun_return(args, shared_string_cell(name ? ref_string(name)
                                              : make_shared_string(dotted_address(peer).text)));
}

}  // namespace

void f_input_to() {
    bind_next_input(input_to);
}

void f_get_char() {
    bind_next_input(get_char);
}

void f_in_input() {
    const auto args = efun_arguments();
    const interactive_t* connection = args[0].u.ob->interactive;
    efun_return(args, number_cell(connection && connection->input_to));
}

void f_interactive() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(args[0].u.ob->interactive != nullptr));
}

// It tests a flag and not the connection, so the answer does not depend on a connection being
// there now.
void f_userp() {
    const auto args = efun_arguments();
    efun_return(args, number_cell((args[0].u.ob->flags & O_ONCE_INTERACTIVE) != 0));
}

void f_users() {
    push_refed_array(users());
}

void f_query_idle() {
    const auto args = efun_arguments();
    const interactive_t* connection = args[0].u.ob->interactive;
    // error() does not return, so the connection is not null below.
    if (!connection) error("query_idle() of non-interactive object.\n");
    // The difference is clamped to the range of an int rather than wrapped.
    efun_return(args, number_cell(saturate_to_int(current_time - connection->last_time)));
}

void f_query_ip_name() {
    describe_peer(true);
}

void f_query_ip_number() {
    describe_peer(false);
}

void f_query_host_name() {
    char name[256] = {};
    // gethostname() need not terminate a name that it cuts short. The buffer starts as zeros and
    // its last byte is never offered, so there is a terminator in any case.
    if (gethostname(name, sizeof name - 1) < 0) {
        push_number(0);
    } else {
        copy_and_push_string(std::string_view{name}.substr(0, MAX_OWN_HOST_NAME));
    }
}

void f_resolve() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(query_addr_number(svalue_text(args[0]), args[1])));
}

void f_snoop() {
    const auto args = efun_arguments();
    // snoop(a, b) returns b on success. snoop(a) passes null for the second object and returns a,
    // as args.back() is then the first argument. A refusal gives 0.
    const bool done = new_set_snoop(args[0].u.ob, args.size() > 1 ? args[1].u.ob : nullptr);
    efun_return(args, done ? object_or_zero(args.back().u.ob, "snoop") : const0);
}

void f_query_snoop() {
    const auto args = efun_arguments();
    efun_return(args, object_or_zero(query_snoop(args[0].u.ob), "query_snoop"));
}

void f_query_snooping() {
    const auto args = efun_arguments();
    efun_return(args, object_or_zero(query_snooping(args[0].u.ob), "query_snooping"));
}

void f_exec() {
    const auto args = efun_arguments();
    replace_interactive(args[0].u.ob, args[1].u.ob);
    efun_return(args, const1);
}

// Without an argument every connection is flushed. An object without a connection is passed over
// silently. The arguments are popped and no result is pushed.
void f_flush_messages() {
    const auto args = efun_arguments();
    if (args.empty()) {
        flush_all_messages();
    } else if (interactive_t* connection = args[0].u.ob->interactive) {
        flush_message(connection);
    }
    efun_return(args);
}

}  // namespace varlo
