// What the socket efuns answer at once.
inherit "/test";

#define MUD 0
#define STREAM 1
#define DATAGRAM 2
#define DATAGRAM_BINARY 4
#define OWNER "/lpc/sockets/fixtures/owner"

// Opened by the first two tests and used by those after them, so the tests depend on running in
// the order written.
int tcp, udp, listener, connected;
mixed *asked;

int port_of(int socket) {
    // The address reads "host port"; the 1 asks for the socket's own end and not the far one.
    return to_int(explode(socket_address(socket, 1), " ")[1]);
}

void test_the_table() {
    expect(socket_status(), ({}));
    expect(udp = socket_create(DATAGRAM_BINARY, "read"), 0);
    expect(socket_status(0)[1..], ({ "UNBOUND", "DATAGRAM", "*.*", "*.*", this_object() }));
    // The first socket makes a table of ten, so nine closed entries follow it.
    expect(socket_status()[1..], map(allocate(9), (: ({ -1, "CLOSED", "MUD", "*.*", "*.*", 0 }) :)));
    expect(({ socket_status(10), socket_address(10), socket_address(udp) }), ({ 0, " 0", "0.0.0.0 0" }));
    expect_true(undefinedp(socket_address(this_object())));

    // Ten more sockets take the numbers 1 to 10. The last does not fit in ten entries, and the
    // table grows to 20.
    expect(map(allocate(10), (: socket_create(MUD, "read") :))[<1], 10);
    expect(sizeof(socket_status()), 20);
    for (int socket = 1; socket <= 10; socket++) socket_close(socket);
    // The lowest free number is used again, which is 1 after the loop has closed 1 to 10.
    expect(listener = socket_create(STREAM, "read"), 1);
    expect(socket_bind(listener, 0), 1);
    expect(socket_listen(listener, "read"), 1);
    expect(socket_status(listener)[1..3], ({ "LISTEN", "STREAM", "127.0.0.1." + port_of(listener) }));
}

void test_error_codes() {
    tcp = socket_create(STREAM, "read");
    connected = socket_create(STREAM, "read");
    // Success here means only that the connection has begun. Its write callback has not run yet,
    // which is why a write to this socket answers -22 below.
    expect(socket_connect(connected, socket_address(listener, 1), "read", "write"), 1);
    // The calls share their sockets, so a row must not change what a later one relies on. All
    // attempts to bind tcp fail, and it is still unbound for the rows that need it so. In the row
    // for -17 the first accept takes the one waiting connection and the second finds none.
    foreach (mixed *row in ({
        ({ -5, (: socket_close(-1) :) }),
        ({ -5, (: socket_acquire(20, "", "", "") :) }),
        ({ -6, (: socket_write(9, "x") :) }),
        ({ -7, (: OWNER->act((: socket_close :), tcp) :) }),
        ({ -7, (: new(OWNER)->create_after_death() :) }),
        ({ -8, (: socket_bind(listener, 0) :) }),
        ({ -9, (: socket_bind(tcp, port_of(listener)) :) }),
        ({ -10, (: socket_bind(tcp, 0, "192.0.2.1 0") :) }),
        ({ -12, (: socket_create(5, "") :) }),
        ({ -12, (: socket_create(-1, "") :) }),
        ({ -12, (: socket_listen(udp, "") :) }),
        ({ -12, (: socket_accept(udp, "", "") :) }),
        ({ -12, (: socket_connect(udp, "127.0.0.1 1", "", "") :) }),
        ({ -13, (: socket_listen(tcp, "") :) }),
        ({ -13, (: socket_write(udp, "x") :) }),
        ({ -14, (: socket_listen(listener, "") :) }),
        ({ -14, (: socket_connect(connected, "127.0.0.1 1", "", "") :) }),
        ({ -16, (: socket_accept(tcp, "", "") :) }),
        ({ -17, (: (socket_accept(listener, "", ""), socket_accept(listener, "", "")) :) }),
        ({ -20, (: socket_connect(listener, "127.0.0.1 1", "", "") :) }),
        ({ -21, (: socket_bind(tcp, 0, "127.0.0.1") :) }),
        ({ -21, (: socket_connect(tcp, repeat_string("0", 63) + " 1", "", "") :) }),
        ({ -21, (: socket_write(udp, "x", "127.0.0.1") :) }),
        ({ -21, (: socket_write(connected, "x", "127.0.0.1 1") :) }),
        ({ -22, (: socket_write(connected, "x") :) }),
        ({ -25, (: socket_write(tcp, "x") :) }),
        ({ -26, (: socket_write(udp, ({}), "127.0.0.1 1") :) }),
        ({ -27, (: socket_write(udp, allocate_buffer(70000), "127.0.0.1 1") :) }),
        ({ -31, (: socket_acquire(tcp, "", "", "") :) }),
    })) {
        expect(evaluate(row[1]), row[0], row[1]);
    }
    // Error numbers run from -1 to -32, so 0 and -33 lie just outside on either side.
    expect(map(({ -1, -7, -32, -33, 0 }), (: socket_error :)),
           ({ "Problem creating socket", "Security violation attempted", "Data nested too deeply",
              "socket_error: invalid error number", "socket_error: invalid error number" }));
}

void test_arguments_of_the_wrong_kind() {
    // Going through evaluate() leaves the argument types to be checked when the call runs.
    foreach (function call in ({
        (: evaluate((: socket_create :), 1, "", 5) :),
        (: evaluate((: socket_bind :), tcp, 0, 5) :),
        (: evaluate((: socket_write :), udp, "x", 5) :),
        (: evaluate((: socket_connect :), tcp, "127.0.0.1 1", 5, "") :),
        (: evaluate((: socket_acquire :), tcp, "", ({}), "") :),
    })) {
        // If there was no error, the empty string lets the comparison fail in the ordinary way.
        expect_contains(lower_case(error_of(call) || ""), "bad argument 3 to socket_", call);
    }
}

// Keeps what the master was asked, for the test to compare, and refuses with 0.
int refuse(mixed *args...) {
    asked = args;
    return 0;
}

void test_the_master_is_asked() {
    object me = this_object();

    on_apply("valid_socket", (: refuse :));
    // As each call is refused with -7, the sockets stay as they were from row to row. The question
    // is put even for numbers that are not in use, such as 99, with 0 as the owner. In the
    // spelled-out address 0x7f is 127 and the lone 1 fills the other three bytes, while port 65561
    // wraps to 65561 - 65536 = 25.
    foreach (mixed *row in ({
        ({ (: socket_create(STREAM, "") :), "create", ({ -1, me, "N/A", -1 }) }),
        ({ (: socket_bind(tcp, 0) :), "bind", ({ tcp, me, "0.0.0.0", 0 }) }),
        ({ (: socket_listen(99, "") :), "listen", ({ 99, 0, "", 0 }) }),
        ({ (: socket_accept(9, "", "") :), "accept", ({ 9, 0, "0.0.0.0", 0 }) }),
        ({ (: socket_write(connected, "") :), "write",
           ({ connected, me, "127.0.0.1", port_of(listener) }) }),
        ({ (: socket_close(tcp) :), "close", ({ tcp, me, "0.0.0.0", 0 }) }),
        ({ (: socket_release(tcp, master(), "") :), "release", ({ tcp, me, "0.0.0.0", 0 }) }),
        ({ (: socket_acquire(tcp, "", "", "") :), "acquire", ({ tcp, me, "0.0.0.0", 0 }) }),
        ({ (: socket_connect(tcp, "x", "", "") :), "connect", ({ tcp, me, "", 0 }) }),
        // It sees what would be dialled, whatever the spelling and whatever was dialled before.
        ({ (: socket_connect(tcp, "0x7f.1 65561", "", "") :), "connect", ({ tcp, me, "127.0.0.1", 25 }) }),
        ({ (: socket_connect(connected, "127.0.0.2 25", "", "") :), "connect",
           ({ connected, me, "127.0.0.2", 25 }) }),
    })) {
        expect(evaluate(row[0]), -7, row[1]);
        expect(asked, ({ me, row[1], row[2] }));
    }
}

void test_release_and_acquire() {
    // A row gives the callback that receives the socket, the answer of socket_release() and who
    // owns the socket afterwards. Without a successful acquire during the callback the answer is
    // -31 and the socket stays here. The last row closes it and opens another under the same
    // number, which must not pass for the one released.
    foreach (mixed *row in ({
        ({ "take", 1, "heir" }),
        ({ "take_and_close", 1, "nobody" }),
        ({ "missing", -31, "me" }),
        ({ "fail", -31, "me" }),
        ({ "take_after_death", -31, "me" }),
        ({ (: expect(socket_acquire($1, "", "", ""), -7) :), -31, "me" }),
        ({ (: expect(socket_release($1, $2, "take"), -30) :), -31, "me" }),
        ({ (: (socket_close($1), socket_create(STREAM, "")) :), -31, "me" }),
    })) {
        int socket = socket_create(STREAM, "read");
        object heir = new(OWNER);

        on_apply("error_handler", (: 0 :));
        expect(socket_release(socket, heir, row[0]), row[1], row[0]);
        // "nobody" is not in the mapping and gives 0, which is the owner shown for a closed
        // socket.
        expect(socket_status(socket)[5], ([ "me": this_object(), "heir": heir ])[row[2]], row[0]);
        // The heir may have destructed itself in its callback. Destructing it closes a socket it
        // took, so the close below answers -6, and 1 only where the socket stayed here.
        if (heir) destruct(heir);
        expect(socket_close(socket), row[2] == "me" ? 1 : -6, row[0]);
    }
}
