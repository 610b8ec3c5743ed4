// Telnet's LINEMODE option (RFC 1184): the client edits lines, and agrees on its special
// characters.
#include "network/connection.h"
#include "network/telnet.h"

namespace varlo {
namespace {

using namespace telnet;

constexpr uint8_t LM_MODE = 1;
constexpr uint8_t LM_SLC = 3;

constexpr uint8_t MODE_EDIT = 1;
constexpr uint8_t MODE_TRAPSIG = 2;
constexpr uint8_t MODE_ACK = 4;

constexpr uint8_t SLC_NOSUPPORT = 0;
constexpr uint8_t SLC_CANTCHANGE = 1;
constexpr uint8_t SLC_VALUE = 2;
constexpr uint8_t SLC_DEFAULT = 3;
constexpr uint8_t SLC_LEVEL_BITS = 3;
constexpr uint8_t SLC_ACK = 0x80;

constexpr int NUM_FUNCTIONS = slc_defaults.size();
constexpr int TRIPLET_SIZE = 3;
constexpr int FIRST_TRIPLET = 2;
constexpr int MAX_TRIPLETS = (MAX_SUBNEGOTIATION - FIRST_TRIPLET) / TRIPLET_SIZE;

struct triplet_t {
    uint8_t function;
    uint8_t flags;
    uint8_t value;
};

class slc_reply_t {
public:
    slc_reply_t() { add({IAC, SB, LINEMODE, LM_SLC}); }

    void add(std::initializer_list<uint8_t> more) {
        for (const uint8_t byte : more) bytes_[size_++] = static_cast<char>(byte);
    }

    void queue_unless_empty(interactive_t* connection) {
        if (size_ == HEADER_SIZE) return;
        add({IAC, SE});
        queue_binary_message(connection, {bytes_.data(), size_});
    }

private:
    static constexpr size_t HEADER_SIZE = 4;
    static constexpr size_t TRAILER_SIZE = 2;
    // Every triplet may be answered with its value doubled, and the last may ask for the table.
    static constexpr size_t BODY_SIZE =
        MAX_TRIPLETS * (TRIPLET_SIZE + 1) + NUM_FUNCTIONS * TRIPLET_SIZE;

    std::array<char, HEADER_SIZE + BODY_SIZE + TRAILER_SIZE> bytes_;
    size_t size_ = 0;
};

bool asks_for_table(const triplet_t& triplet) {
    return triplet.function == 0 && triplet.value == 0 &&
           (triplet.flags == SLC_DEFAULT || triplet.flags == SLC_VALUE);
}

void report_table(telnet_t* engine, bool reset, slc_reply_t* reply) {
    if (reset) engine->slc = slc_defaults;
    uint8_t function = 0;
    for (const slc_entry_t& entry : engine->slc) {
        reply->add({++function, reset ? SLC_DEFAULT : entry.flags, entry.character});
    }
}

bool is_supported(int function) {
    return function >= 1 && function <= NUM_FUNCTIONS &&
           slc_defaults[function - 1].flags != SLC_NOSUPPORT;
}

void answer_triplet(telnet_t* engine, const triplet_t& triplet, slc_reply_t* reply) {
    if (!is_supported(triplet.function)) {
        reply->add({triplet.function, SLC_NOSUPPORT, triplet.value});
        if (triplet.value == IAC) reply->add({IAC});
        return;
    }
    slc_entry_t& entry = engine->slc[triplet.function - 1];
    const int level = triplet.flags & SLC_LEVEL_BITS;
    // The driver insists on its characters, unless the client cannot change its own either.
    if (level == SLC_CANTCHANGE) {
        entry = {triplet.flags, triplet.value};
        reply->add({triplet.function, SLC_ACK | SLC_CANTCHANGE, entry.character});
        return;
    }
    if (level == SLC_DEFAULT) entry = slc_defaults[triplet.function - 1];
    reply->add({triplet.function, SLC_CANTCHANGE, entry.character});
}

void exchange_special_characters(interactive_t* connection) {
    telnet_t* engine = &connection->telnet;
    slc_reply_t reply;
    for (int at = FIRST_TRIPLET; at + TRIPLET_SIZE <= engine->sb_pos; at += TRIPLET_SIZE) {
        const triplet_t triplet{engine->sb_buf[at], engine->sb_buf[at + 1], engine->sb_buf[at + 2]};
        if (triplet.flags & SLC_ACK) continue;
        if (asks_for_table(triplet)) {
            report_table(engine, triplet.flags == SLC_DEFAULT, &reply);
            break;
        }
        answer_triplet(engine, triplet, &reply);
    }
    reply.queue_unless_empty(connection);
}

void queue_suboption(interactive_t* connection, uint8_t suboption, uint8_t value) {
    queue_telnet(connection, {IAC, SB, LINEMODE, suboption, value, IAC, SE});
}

}  // namespace

void queue_linemode_request(interactive_t* connection) {
    queue_telnet(connection, {IAC, DO, LINEMODE});
    queue_suboption(connection, LM_MODE, MODE_EDIT | MODE_TRAPSIG);
}

void answer_linemode(interactive_t* connection) {
    const uint8_t* bytes = connection->telnet.sb_buf;
    switch (bytes[1]) {
        case LM_MODE:
            if (bytes[2] & MODE_ACK) break;
            queue_suboption(connection, LM_MODE, MODE_EDIT | MODE_TRAPSIG | MODE_ACK);
            break;
        case LM_SLC: exchange_special_characters(connection); break;
        case WILL: queue_suboption(connection, DONT, bytes[2]); break;
        case DO: queue_suboption(connection, WONT, bytes[2]); break;
        default: break;
    }
}

}  // namespace varlo
