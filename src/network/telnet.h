// The telnet engine: it separates commands from keystrokes, and answers them.
//
// The driver negotiates terminal type, window size, echo, go-ahead, timing mark and LINEMODE, and
// refuses every other option. A command may be split between reads at any byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace varlo {

struct interactive_t;

// The bytes of RFC 854 and of the options' RFCs.
namespace telnet {

enum Command : uint8_t {
    SE = 240,
    DM = 242,
    BRK = 243,
    IP = 244,
    AO = 245,
    AYT = 246,
    GA = 249,
    SB = 250,
    WILL = 251,
    WONT = 252,
    DO = 253,
    DONT = 254,
    IAC = 255,
};

enum Option : uint8_t { ECHO_INPUT = 1, SGA = 3, TM = 6, TTYPE = 24, NAWS = 31, LINEMODE = 34 };

inline constexpr uint8_t BACKSPACE = 8;
inline constexpr uint8_t ESCAPE = 27;
inline constexpr uint8_t DELETE = 127;

}  // namespace telnet

enum TelnetState : uint8_t {
    TS_DATA,
    TS_IAC,
    TS_WILL,
    TS_WONT,
    TS_DO,
    TS_DONT,
    TS_SB,
    TS_SB_IAC,
};

inline constexpr int MAX_SUBNEGOTIATION = 56;

// One of LINEMODE's special characters (RFC 1184).
struct slc_entry_t {
    uint8_t flags = 0;
    uint8_t character = 0;
};

// By function - 1. Those with the flags 1 are fixed, and the others are not supported.
inline constexpr std::array<slc_entry_t, 18> slc_defaults = {{
    {},        // SYNCH
    {1, 243},  // BRK
    {1, 244},  // IP
    {1, 245},  // AO
    {1, 246},  // AYT
    {},        // EOR
    {},        // ABORT
    {},        // EOF
    {1, 237},  // SUSP
    {1, 8},    // EC
}};

struct telnet_t {
    TelnetState state = TS_DATA;
    int sb_pos = 0;
    uint8_t sb_buf[MAX_SUBNEGOTIATION + 1];  // with a NUL behind it once it is complete
    std::array<slc_entry_t, slc_defaults.size()> slc = slc_defaults;
};

// The input buffer must have room for all the bytes. Replies are left in the output ring. This
// calls into LPC, which can raise or close the connection.
void copy_chars(interactive_t* connection, std::string_view bytes);

// These send at once.
void start_negotiation(interactive_t* connection);
void set_client_echo(interactive_t* connection, bool on);
void set_linemode(interactive_t* connection);
void set_charmode(interactive_t* connection);
void send_go_ahead(interactive_t* connection);

// linemode.cpp

// Answers the LINEMODE subnegotiation in sb_buf.
void answer_linemode(interactive_t* connection);
// Asks a client that has LINEMODE to edit lines itself.
void queue_linemode_request(interactive_t* connection);
// Puts a command into the output ring.
void queue_telnet(interactive_t* connection, std::initializer_list<uint8_t> bytes);

}  // namespace varlo
