// Sockets of every mode, talking to each other over loopback.
// setting: maximum buffer size : 10000000
inherit "/test";

#define MUD 0
#define STREAM 1
#define DATAGRAM 2
#define STREAM_BINARY 3
#define DATAGRAM_BINARY 4
#define OWNER "/lpc/sockets/fixtures/owner"

// More than the system takes at once.
#define FLOOD 10000000

// The two ends of a connection, and what happens on the server's.
int client, server;
// Set by listen() and handed to the server's socket by accept(), so it has to be in place before a
// client connects.
function on_read;
// Set back to 0 by listen() and send_datagrams(), so a test must not count anything before calling
// them.
int count;

// Goes through the whole table, so sockets that no variable remembers are closed too; a number
// already closed just answers with an error code. The release() pairs with the hold() made when
// the test was set up.
void finish() {
    for (int socket = 0; socket < sizeof(socket_status()); socket++) socket_close(socket);
    release();
}

// Called by name when a client arrives. The listener is closed straight away, so one listen()
// serves one connection.
void accept(int listener) {
    server = socket_accept(listener, on_read, "ignored");
    socket_close(listener);
}

// Gives the address.
string listen(int mode, function read, mixed close) {
    // The close callback is given to the listener, and the accepted socket takes it over, as
    // socket_accept() has no argument for it.
    int listener = socket_create(mode, "ignored", close);

    hold();
    count = 0;
    on_read = read;
    socket_bind(listener, 0);
    socket_listen(listener, "accept");
    // Port 0 lets the system choose, so the address is known only after the bind.
    return socket_address(listener, 1);
}

// Calls begin() once the client can write.
void connect(int mode, function begin, function read, mixed close) {
    client = socket_create(mode, "ignored");
    // The arguments are worked out first, so the server is listening before the client dials.
    expect(socket_connect(client, listen(mode, read, close), "ignored", begin), 1);
}

void test_stream() {
    connect(STREAM, function(int socket) {
        // The empty string and the empty array are accepted but send nothing, so "hello" is the
        // first thing to arrive. An integer or a mapping is refused with -26.
        expect(map(({ "", ({}), 5, ([]) }), (: socket_write(client, $1) :)), ({ 1, 1, -26, -26 }));
        expect(socket_write(socket, "hello"), 1);
    }, function(int socket, mixed data) {
        expect(({ socket, data }), ({ server, "hello" }));
        expect(socket_address(server, 1), socket_address(client));
        socket_close(client);
    }, function(int socket) {
        expect(socket_status(socket)[1], "DATA_XFER");
        // While the close callback runs, the socket still shows DATA_XFER. Looking again in a
        // call_out shows it once the close is done.
        call_out((: (expect(socket_status(server)[1], "CLOSED"), finish()) :), 0);
    });
}

// What the reader expects, in order; send_datagrams() replaces it with its own list.
mixed *values = ({ 5, "a\"b\n", ({ 1.5, ([ "k": ({}) ]) }), 0 });

void test_mud() {
    connect(MUD, function(int socket) {
        mixed deep = 0;

        for (int i = 0; i < 26; i++) deep = ({ deep });
        expect_contains(error_of((: socket_write(client, $(deep)) :)), "nested too deep");
        expect(socket_write(socket, this_object()), -26);
        // Each value must arrive as one call of the reader, although they are written one after
        // another without waiting.
        foreach (mixed value in values) expect(socket_write(socket, value), 1);
    }, function(int socket, mixed value) {
        expect(value, values[count]);
        if (++count == sizeof(values)) finish();
    }, "ignored");
}

void count_bytes(int socket, buffer data) {
    // A flood arrives in many pieces, and their cost must not add up to the limit.
    reset_eval_cost();
    count += sizeof(data);
}

int write_callbacks;

void test_a_large_write_is_finished_later() {
    connect(STREAM_BINARY, function(int socket) {
        // The callback runs once when the connection is ready and again when the flood has been
        // handed over. The count is 0 the first time, so the flood is written then, and the second
        // call adds one byte and closes.
        if (write_callbacks++) {
            expect(socket_write(socket, "!"), 1);
            socket_close(socket);
            return;
        }
        // The buffer was accepted but is not all sent yet. Until it is, another write is refused
        // with -22, and the final count of FLOOD + 1 shows that the refused "x" was not sent.
        expect(socket_write(socket, allocate_buffer(FLOOD)), -29);
        expect(socket_write(socket, "x"), -22);
        expect(check_memory(), "Performing memory tests ...\n");
    }, (: count_bytes :), (: (expect(({ count, write_callbacks }), ({ FLOOD + 1, 2 })), finish()) :));
}

object owner;

void test_a_closed_socket_flushes_and_outlives_its_owner() {
    owner = new(OWNER);
    // The client's socket belongs to another object, so that object can be destructed while this
    // one goes on receiving.
    client = owner->act((: socket_create :), STREAM, "ignored");
    owner->act((: socket_connect :), client, listen(STREAM_BINARY, function(int socket, buffer data) {
        count_bytes(socket, data);
        // By the time data arrives the owner has been destructed, so the status shows 0 in its
        // place.
        expect(socket_status(client)[5], 0);
    }, function(int socket) {
        expect(({ count, socket_status(client)[1] }), ({ FLOOD, "CLOSED" }));
        finish();
    }), "ignored", function(int socket) {
        expect(owner->act((: socket_write :), socket, allocate_buffer(FLOOD)), -29);
        // The close is accepted at once, but the socket stays in CLOSING until the rest is sent. A
        // second close already finds it closed and answers -6.
        expect(owner->act((: socket_close :), socket), 1);
        expect(owner->act((: socket_close :), socket), -6);
        expect(socket_status(socket)[1], "CLOSING");
        destruct(owner);
        owner = 0;
    });
}

void send_datagrams(int mode, mixed *sent, mixed *received) {
    hold();
    count = 0;
    values = received;
    client = socket_create(DATAGRAM, "ignored");
    server = socket_create(mode, function(int socket, mixed data, string sender) {
        expect(({ socket, data, sender }), ({ server, values[count], socket_address(client, 1) }));
        if (++count == sizeof(values)) finish();
    });
    // Bound before sending, so the client has an address of its own to compare with the sender
    // that the server is told.
    socket_bind(client, 0);
    socket_bind(server, 1, "127.0.0.1 0");
    foreach (mixed message in sent) expect(socket_write(client, message, socket_address(server, 1)), 1);
}

void test_datagrams() {
    // Three are sent and two arrive: the empty buffer gives no call, and the long text is cut to
    // 2047 characters.
    send_datagrams(DATAGRAM, ({ allocate_buffer(0), "hi", repeat_string("x", 3000) }),
                   ({ "hi", repeat_string("x", 2047) }));
}

void test_binary_datagrams() {
    // A string is sent with its closing zero byte, so the empty one arrives as a buffer of size 1.
    send_datagrams(DATAGRAM_BINARY, ({ "", allocate_buffer(3) }),
                   ({ allocate_buffer(1), allocate_buffer(3) }));
}

void test_sockets_that_are_not_connected_stay_open() {
    client = socket_create(STREAM, "ignored");
    server = socket_create(STREAM, "ignored");
    socket_bind(server, 0);
    hold();
    // The call_out gives the driver a turn to look at its sockets, which must not take these two
    // for broken connections.
    call_out(function() {
        expect(({ socket_status(client)[1], socket_status(server)[1] }), ({ "UNBOUND", "BOUND" }));
        finish();
    }, 0);
}

// Nothing listens at the address of a socket that is only bound.
string dead_address() {
    int socket = socket_create(STREAM, "ignored");

    // The socket is left open so that the port stays taken and nothing else can start to listen
    // there; finish() closes it.
    socket_bind(socket, 0);
    return socket_address(socket, 1);
}

void test_a_close_callback_may_reconnect() {
    string address = dead_address();

    client = socket_create(STREAM, "ignored", function(int socket) {
        string alive = listen(STREAM, (: (expect($2, "again"), finish()) :), "ignored");

        socket_close(socket);
        // The new socket must get the number of the one whose callback is still running, and what
        // is left of the old close must not touch it.
        expect(socket_create(STREAM, "ignored"), socket);
        socket_connect(socket, alive, "ignored", (: expect(socket_write($1, "again"), 1) :));
        // There are two holds, one below and one made by listen(). This undoes the first, and
        // finish() undoes the other when "again" arrives.
        release();
    });
    hold();
    // The refusal comes later, so the connect itself succeeds, but the write callback must not
    // run.
    expect(socket_connect(client, address, "ignored", (: fail("  was refused") :)), 1);
}

void test_a_close_callback_that_writes_runs_once() {
    connect(STREAM, (: socket_close :), (: 0 :), function(int socket) {
        // The far end is gone, so the loop writes until a write fails. That failure must not start
        // the close callback again, which would make the count 2.
        count++;
        while (socket_write(socket, "x") == 1) continue;
        expect(({ count, socket_status(socket)[1] }), ({ 1, "CLOSED" }));
        finish();
    });
}

void test_an_illegal_callback_name_fails_once() {
    // Set before connecting, so it catches the error from the close callback. A second report
    // would make the count 2, and the check in the call_out shows that the socket is closed in
    // spite of the error.
    on_apply("error_handler", function(mapping details, int caught) {
        expect(({ ++count, details["error"] }), ({ 1, "*Illegal function name.\n" }));
        call_out((: (expect(socket_status(server)[1], "CLOSED"), finish()) :), 0);
        return 0;
    });
    connect(STREAM, (: socket_close :), (: 0 :), "#global_init#");
}
