// What a pattern is compiled to. A program is a magic byte and then nodes. A node is an opcode, the
// distance to the next node as a big-endian word (0 for none), and perhaps an operand.
#pragma once

#include "base/bytes.h"

namespace varlo {

inline constexpr char REGEXP_MAGIC = '\x9C';
inline constexpr int REGEXP_NODE_SIZE = 3;

enum class RegexpOp : char {
    END,
    BOL,
    EOL,
    ANY,
    ANYOF,    // a character of the operand, which is a text
    ANYBUT,   // a character that is not in it
    BRANCH,   // the chain that follows directly, or else the next node if that is a BRANCH too
    BACK,     // the only node whose next one lies before it
    EXACTLY,  // the operand, which is a text
    NOTHING,
    STAR,  // the one-character node that follows directly, as often as possible
    PLUS,  // the same, at least once
    WORDSTART,
    WORDEND,
    OPEN = 20,   // plus the number of the group
    CLOSE = 30,  // likewise
};

struct regexp_node_t {
    const char* at;

    RegexpOp op() const { return static_cast<RegexpOp>(*at); }
    int distance() const { return load_be16(at + 1); }
    regexp_node_t next() const {
        return {op() == RegexpOp::BACK ? at - distance() : at + distance()};
    }
    const char* text() const { return at + REGEXP_NODE_SIZE; }
    regexp_node_t operand() const { return {text()}; }
};

// Tells regexp_user.
void regerror(const char* message);

}  // namespace varlo
