#include "network/telnet.h"

#include <algorithm>

#include "base/bytes.h"
#include "interpreter/apply.h"
#include "network/connection.h"

namespace varlo {
namespace {

using namespace telnet;

constexpr uint8_t TTYPE_IS = 0;
constexpr uint8_t TTYPE_SEND = 1;
constexpr uint8_t FILE_SEPARATOR = 28;
constexpr int NAWS_LENGTH = 5;

void send_telnet(interactive_t* connection, std::initializer_list<uint8_t> bytes) {
    queue_telnet(connection, bytes);
    flush_message(connection);
}

void append_data(interactive_t* connection, uint8_t byte) {
    connection->text[connection->text_end++] = static_cast<char>(byte);
}

// A line that has been ended is sent, even while it waits to be taken: how the bytes were split
// between reads must not decide what a backspace erases.
bool can_erase(const interactive_t* connection) {
    if (connection->text_end <= connection->text_start) return false;
    const char last = connection->text[connection->text_end - 1];
    return last != '\r' && last != '\n';
}

void take_keystroke(interactive_t* connection, uint8_t byte) {
    const bool erases = byte == BACKSPACE || byte == DELETE;
    if (!erases || (connection->iflags & I_SINGLE_CHAR)) {
        append_data(connection, byte == ESCAPE ? ' ' : byte);
    } else if (can_erase(connection)) {
        --connection->text_end;
    }
}

void abort_output(interactive_t* connection) {
    flush_message(connection);
    connection->out_of_band = true;
    send_telnet(connection, {IAC, DM});
}

// The byte after an IAC.
TelnetState take_command(interactive_t* connection, uint8_t command) {
    switch (command) {
        case WILL: return TS_WILL;
        case WONT: return TS_WONT;
        case DO: return TS_DO;
        case DONT: return TS_DONT;
        case SB: connection->telnet.sb_pos = 0; return TS_SB;
        case IAC: append_data(connection, IAC); break;
        case BRK: queue_telnet(connection, {FILE_SEPARATOR, IAC, WILL, TM}); break;
        case IP: queue_telnet(connection, {DELETE, IAC, WILL, TM}); break;
        case AO: abort_output(connection); break;
        case AYT: queue_binary_message(connection, "\n[-Yes-] \n"); break;
        default: break;
    }
    return TS_DATA;
}

void answer_will(interactive_t* connection, uint8_t option) {
    connection->iflags |= I_TELNET;
    if (option == TTYPE) {
        queue_telnet(connection, {IAC, SB, TTYPE, TTYPE_SEND, IAC, SE});
    } else if (option == LINEMODE) {
        connection->iflags |= I_LINEMODE;
        queue_linemode_request(connection);
    } else if (option != ECHO_INPUT && option != NAWS) {
        queue_telnet(connection, {IAC, DONT, option});
    }
}

void answer_wont(interactive_t* connection, uint8_t option) {
    connection->iflags |= I_TELNET;
    // In character mode it only agrees to what was asked, and can be asked back later.
    if (option == LINEMODE && !(connection->iflags & I_SINGLE_CHAR)) {
        connection->iflags &= ~I_LINEMODE;
    }
}

void answer_do(interactive_t* connection, uint8_t option) {
    if (option == ECHO_INPUT) return;
    if (option == SGA && (connection->iflags & I_LINEMODE)) connection->iflags |= I_SUPPRESS_GA;
    const bool agreed =
        option == TM || (option == SGA && (connection->iflags & (I_LINEMODE | I_SINGLE_CHAR)));
    queue_telnet(connection, {IAC, agreed ? WILL : WONT, option});
}

void answer_dont(interactive_t* connection, uint8_t option) {
    if (option != SGA || !(connection->iflags & I_LINEMODE)) return;
    connection->iflags &= ~I_SUPPRESS_GA;
    queue_telnet(connection, {IAC, WONT, SGA});
}

// False when the buffer is full.
bool collect(telnet_t* engine, uint8_t byte) {
    if (engine->sb_pos == MAX_SUBNEGOTIATION) return false;
    engine->sb_buf[engine->sb_pos++] = byte;
    return true;
}

void finish_subnegotiation(interactive_t* connection) {
    uint8_t* const bytes = connection->telnet.sb_buf;
    const auto* text = reinterpret_cast<const char*>(bytes);
    const int length = connection->telnet.sb_pos;
    bytes[length] = 0;
    switch (bytes[0]) {
        case LINEMODE: answer_linemode(connection); break;
        case TTYPE:
            if (length < 2 || bytes[1] != TTYPE_IS) break;
            copy_and_push_string(text + 2);
            apply("terminal_type", connection->ob, 1, ORIGIN_DRIVER);
            break;
        case NAWS:
            if (length < NAWS_LENGTH) break;
            push_number(load_be16(bytes + 1));
            push_number(load_be16(bytes + 3));
            apply("window_size", connection->ob, 2, ORIGIN_DRIVER);
            break;
        default:
            std::replace(bytes, bytes + length, uint8_t{0}, uint8_t{'I'});
            copy_and_push_string(text);
            apply("telnet_suboption", connection->ob, 1, ORIGIN_DRIVER);
            break;
    }
}

// Handles any byte but the one that ends a subnegotiation.
TelnetState next_state(interactive_t* connection, uint8_t byte) {
    telnet_t* engine = &connection->telnet;
    switch (engine->state) {
        case TS_DATA:
            if (byte == IAC) return TS_IAC;
            take_keystroke(connection, byte);
            break;
        case TS_IAC: return take_command(connection, byte);
        case TS_WILL: answer_will(connection, byte); break;
        case TS_WONT: answer_wont(connection, byte); break;
        case TS_DO: answer_do(connection, byte); break;
        case TS_DONT: answer_dont(connection, byte); break;
        case TS_SB:
            if (byte == IAC) return TS_SB_IAC;
            collect(engine, byte);
            return TS_SB;
        case TS_SB_IAC: return byte == IAC && !collect(engine, IAC) ? TS_SB_IAC : TS_SB;
    }
    return TS_DATA;
}

}  // namespace

void copy_chars(interactive_t* connection, std::string_view bytes) {
    const int slot = connection->slot;
    const int old_end = connection->text_end;
    for (const uint8_t byte : bytes) {
        TelnetState& state = connection->telnet.state;
        if (state != TS_SB_IAC || byte != SE) {
            state = next_state(connection, byte);
            continue;
        }
        state = TS_DATA;
        finish_subnegotiation(connection);
        if (!slot_in_use(slot)) return;
    }
    // What is typed without echo is a secret from snoopers too.
    if (connection->text_end > old_end && !(connection->iflags & I_NO_ECHO)) {
        receive_snoop(connection,
                      {connection->text + old_end, connection->text + connection->text_end});
    }
}

void queue_telnet(interactive_t* connection, std::initializer_list<uint8_t> bytes) {
    queue_binary_message(connection, {reinterpret_cast<const char*>(bytes.begin()), bytes.size()});
}

void start_negotiation(interactive_t* connection) {
    queue_telnet(connection, {IAC, DO, TTYPE});
    send_telnet(connection, {IAC, DO, NAWS});
}

// A client stops echoing when the server offers to do it, which the driver then does not.
void set_client_echo(interactive_t* connection, bool on) {
    send_telnet(connection, {IAC, on ? WONT : WILL, ECHO_INPUT});
}

void set_linemode(interactive_t* connection) {
    if (connection->iflags & I_LINEMODE) {
        queue_linemode_request(connection);
    } else {
        queue_telnet(connection, {IAC, WONT, SGA});
    }
    flush_message(connection);
}

void set_charmode(interactive_t* connection) {
    if (connection->iflags & I_LINEMODE) {
        send_telnet(connection, {IAC, DONT, LINEMODE});
    } else {
        send_telnet(connection, {IAC, WILL, SGA});
    }
}

void send_go_ahead(interactive_t* connection) {
    send_telnet(connection, {IAC, GA});
}

}  // namespace varlo
