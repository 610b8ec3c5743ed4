// The socket efuns. Each that acts on a socket asks the master first.
#include <algorithm>
#include <cstdio>

#include "driver/master.h"
#include "efuns/efunctions.h"
#include "network/comm.h"
#include "network/descriptors.h"
#include "network/socket_efuns.h"
#include "values/array.h"

namespace varlo {
namespace {

// The master gets three arguments: the current object, the name of the operation, and an array of
// the number, owner, address and port. The new array has items without values, so it is filled
// before it goes on the stack.
bool check_valid_socket(const char* what, int number, object_t* owner, const char* address,
                        int port) {
    push_object(current_object);
    push_constant_string(what);
    const svalue_t fields[] = {
        number_cell(number),
        object_value(owner, "assign_socket_owner"),
        shared_string_cell(make_shared_string(address)),
        number_cell(port),
    };
    array_t* info = int_allocate_empty_array(std::size(fields));
    std::ranges::copy(fields, info->item);
    push_refed_array(info);
    return is_true(apply_master_ob(APPLY_VALID_SOCKET, 3));
}

// Without a peer the master sees an empty address and port 0, so for socket 3 the array is {3,
// owner, "", 0}.
bool master_allows(const char* what, int number, const std::optional<sockaddr_in>& peer) {
    object_t* owner = get_socket_owner(number);
    if (!peer) return check_valid_socket(what, number, owner, "", 0);
    return check_valid_socket(what, number, owner, dotted_address(*peer).text, port_of(*peer));
}

// The body of an efun whose first argument is a socket.
template <class Operation>
void act_if_allowed(const char* what, std::span<svalue_t> args, Operation operation) {
    const int number = args[0].u.number;
    const bool allowed = master_allows(what, number, get_socket_address(number, false));
    // The operation runs only when the master has agreed, and while the arguments are still on the
    // stack, so it may read them.
    efun_return(args, number_cell(allowed ? operation(number) : SOCKET_FORBIDDEN));
}

// Null tells the operation that the caller left the third argument out.
const char* optional_address(std::span<const svalue_t> args) {
    return args.size() > 2 ? args[2].u.string : nullptr;
}

// Warns and does no more: the connect still goes on to the master. A peer with address 0 and port
// 0 counts as none.
void warn_of_earlier_peer(int number, const char* requested) {
    const auto earlier = get_socket_address(number, false);
    if (!earlier || (earlier->sin_addr.s_addr == 0 && earlier->sin_port == 0)) return;
    std::fprintf(stderr, "socket_connect: socket already bound to address/port: %s/%d\n",
                 dotted_address(*earlier).text, port_of(*earlier));
    std::fprintf(stderr, "socket_connect: requested on: %s\n", requested);
}

svalue_t address_value(const std::optional<sockaddr_in>& address) {
    // Without an address the answer is still a string, and not the number 0.
    if (!address) return constant_string_cell(" 0");
    return malloced_string_cell(new_string_from(address_and_port(*address).text, "socket_address"));
}

// The item at index 3 describes socket 3. When the table has no room for sockets, the shared empty
// array serves and nothing is allocated.
array_t* status_of_all_sockets() {
    if (max_lpc_socks() == 0) return &the_null_array;
    array_t* all = int_allocate_empty_array(max_lpc_socks());
    for (int number = 0; number < all->size; ++number) {
        all->item[number] = array_cell(socket_status(number));
    }
    return all;
}

}  // namespace

void f_socket_create() {
    const auto args = efun_arguments();
    int result = SOCKET_FORBIDDEN;
    // There is no socket to describe yet, so the number and the port are -1 and the caller is
    // named as the owner.
    if (check_valid_socket("create", -1, current_object, "N/A", -1)) {
        result = socket_create(args[0].u.number, args[1], args.size() > 2 ? args[2] : const0);
    }
    efun_return(args, number_cell(result));
}

void f_socket_bind() {
    const auto args = efun_arguments();
    act_if_allowed("bind", args, [&](int number) {
        return socket_bind(number, args[1].u.number, optional_address(args));
    });
}

void f_socket_listen() {
    const auto args = efun_arguments();
    act_if_allowed("listen", args, [&](int number) { return socket_listen(number, args[1]); });
}

void f_socket_accept() {
    const auto args = efun_arguments();
    act_if_allowed("accept", args,
                   [&](int number) { return socket_accept(number, args[1], args[2]); });
}

// Does not go through act_if_allowed(), which would show the master the peer that the socket has
// already instead of the one that is asked for.
void f_socket_connect() {
    const auto args = efun_arguments();
    const int number = args[0].u.number;
    warn_of_earlier_peer(number, args[1].u.string);
    // The master judges the address that will be dialled, however the text spells it.
    const auto peer = socket_name_to_sin(args[1].u.string);
    int result = SOCKET_FORBIDDEN;
    if (master_allows("connect", number, peer)) {
        // Takes the very peer that the master has judged, so the text is not turned into an
        // address a second time.
        result = socket_connect(number, peer, args[2], args[3]);
    }
    efun_return(args, number_cell(result));
}

void f_socket_write() {
    const auto args = efun_arguments();
    act_if_allowed("write", args, [&](int number) {
        return socket_write(number, args[1], optional_address(args));
    });
}

void f_socket_close() {
    act_if_allowed("close", efun_arguments(), socket_close);
}

void f_socket_release() {
    const auto args = efun_arguments();
    object_t* to = args[1].u.ob;
    act_if_allowed("release", args,
                   [&](int number) { return socket_release(number, to, args[2]); });
}

void f_socket_acquire() {
    const auto args = efun_arguments();
    act_if_allowed("acquire", args,
                   [&](int number) { return socket_acquire(number, args[1], args[2], args[3]); });
}

// The argument is the number of an error and not of a socket, so there is nothing to ask the
// master.
void f_socket_error() {
    const auto args = efun_arguments();
    efun_return(args, shared_string_cell(make_shared_string(socket_error(args[0].u.number))));
}

// Takes a socket number or an object, and reads the second argument only with a number. An object
// without a connection gives the number 0, while a socket without an address gives the text " 0".
void f_socket_address() {
    const auto args = efun_arguments();
    if (args[0].type == T_NUMBER) {
        efun_return(args, address_value(get_socket_address(args[0].u.number, args[1].u.number)));
    } else {
        const interactive_t* connection = args[0].u.ob->interactive;
        efun_return(args, connection ? address_value(connection->addr) : const0u);
    }
}

// Without an argument it reports on the whole table, otherwise on one socket, with 0 when
// socket_status() returns null.
void f_socket_status() {
    const auto args = efun_arguments();
    array_t* status = args.empty() ? status_of_all_sockets() : socket_status(args[0].u.number);
    efun_return(args, status ? array_cell(status) : const0);
}

}  // namespace varlo
