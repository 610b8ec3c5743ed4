// From a pattern to a program, by recursive descent. Only groups nest, and there are at most nine.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "values/md.h"
#include "values/regexp.h"
#include "values/regexp_program.h"
#include "values/upcalls.h"

namespace varlo {
namespace {

using enum RegexpOp;

constexpr int MAX_PROGRAM_SIZE = 32766;

// A character of the pattern with its escape undone, and a flag if it has a special meaning.
using unit_t = uint16_t;
constexpr unit_t SPECIAL = 0x100;
constexpr unit_t NO_UNIT = 0;

constexpr unit_t plain(char c) {
    return static_cast<unsigned char>(c);
}

constexpr unit_t special(char c) {
    return SPECIAL | plain(c);
}

bool is_repetition(unit_t unit) {
    return unit == special('*') || unit == special('+') || unit == special('?');
}

unit_t unescaped_unit(char c, bool excompat) {
    if (c == '(' || c == ')') return excompat ? plain(c) : special(c);
    return std::strchr("$*+.?[]^|", c) ? special(c) : plain(c);
}

unit_t escaped_unit(char c, bool excompat) {
    switch (c) {
        case '(':
        case ')': return excompat ? special(c) : plain(c);
        case '<':
        case '>': return special(c);
        case 'b': return '\b';
        case 't': return '\t';
        case 'r': return '\r';
        default: return plain(c);
    }
}

// Returns what is wrong with the pattern, or null.
const char* read_units(const char* pattern, bool excompat, unit_t* units) {
    while (const char c = *pattern++) {
        if (c != '\\') {
            *units++ = unescaped_unit(c, excompat);
            continue;
        }
        const char escaped = *pattern++;
        if (escaped == '\0') return "Regular expression cannot end with '\\'.  Use \"\\\\\".\n";
        if (escaped == '{' || escaped == '}') return "sorry, unimplemented operator\n";
        *units++ = escaped_unit(escaped, excompat);
    }
    *units = NO_UNIT;
    return nullptr;
}

// The program while it is written. Nodes are known by their offsets. Once it is too big it takes
// nothing more, so that the parse can go on to find any error that comes first.
class code_t {
public:
    code_t() { add_byte(REGEXP_MAGIC); }

    bool is_too_big() const { return size_ > MAX_PROGRAM_SIZE; }
    std::string_view bytes() const { return {bytes_, static_cast<size_t>(size_)}; }

    void add_byte(int byte) {
        if (!is_too_big()) bytes_[size_++] = static_cast<char>(byte);
    }

    int regnode(RegexpOp op, int group = 0) {
        const int node = size_;
        for (const int byte : {static_cast<int>(op) + group, 0, 0}) add_byte(byte);
        return node;
    }

    // Puts a node in front of the last operand that was written.
    void reginsert(RegexpOp op, int operand) {
        const int node = regnode(op);
        if (!is_too_big()) std::rotate(bytes_ + operand, bytes_ + node, bytes_ + size_);
    }

    // Makes target the next node of the last one in the chain.
    void regtail(int chain, int target) {
        if (is_too_big()) return;
        while (node_at(chain).distance() != 0) chain = regnext(chain);
        store_be16(bytes_ + chain + 1, static_cast<uint16_t>(std::abs(target - chain)));
    }

    // Leads the chain of each alternative, from this one on, to the node that follows them all.
    void join_branches(int branch, int follower) {
        if (is_too_big()) return;
        for (; branch != follower; branch = regnext(branch))
            regtail(branch + REGEXP_NODE_SIZE, follower);
    }

private:
    regexp_node_t node_at(int node) const { return {bytes_ + node}; }
    int regnext(int node) const { return static_cast<int>(node_at(node).next().at - bytes_); }

    char bytes_[MAX_PROGRAM_SIZE + 1];
    int size_ = 0;
};

class parser_t {
public:
    explicit parser_t(const unit_t* units) : unit_(units) {}

    // Null after an error.
    regexp* compile() {
        reg(0);
        if (code_.is_too_big()) fail("regexp too big\n");
        if (problem_) {
            regerror(problem_);
            return nullptr;
        }
        const std::string_view bytes = code_.bytes();
        auto* compiled = allocate_record<regexp>(TAG_TEMPORARY, "regcomp: 2", bytes.size());
        compiled->size = static_cast<int>(bytes.copy(compiled->program, bytes.size()));
        compiled->num_choices = num_choices_;
        compiled->looks_back = looks_back_;
        return compiled;
    }

private:
    struct part_t {
        int node = 0;
        bool has_width = false;  // it cannot match the empty text
        bool is_simple = false;  // it matches exactly one character
    };

    // The pattern seems to end here, so that every routine winds up. The first problem counts.
    part_t fail(const char* problem) {
        if (!problem_) problem_ = problem;
        unit_ = &NO_UNIT;
        return {code_.regnode(NOTHING)};
    }

    bool accept(unit_t unit) {
        if (*unit_ != unit) return false;
        ++unit_;
        return true;
    }

    // Alternatives: those of a group, or of the whole pattern for group 0.
    part_t reg(int group) {
        const int open = group ? code_.regnode(OPEN, group) : 0;
        const part_t first = regbranch();
        part_t whole{group ? open : first.node, first.has_width};
        if (group) code_.regtail(open, first.node);

        int last = first.node;
        while (accept(special('|'))) {
            const part_t branch = regbranch();
            code_.regtail(last, branch.node);
            last = branch.node;
            whole.has_width &= branch.has_width;
        }
        num_choices_ += last != first.node;

        const int ender = code_.regnode(group ? CLOSE : END, group);
        code_.regtail(last, ender);
        code_.join_branches(first.node, ender);
        if (accept(special(')')) != (group != 0)) return fail("unmatched ()\n");
        return whole;
    }

    part_t regbranch() {
        part_t branch{code_.regnode(BRANCH)};
        int last = 0;
        while (*unit_ != NO_UNIT && *unit_ != special('|') && *unit_ != special(')')) {
            const part_t piece = regpiece();
            if (last) code_.regtail(last, piece.node);
            last = piece.node;
            branch.has_width |= piece.has_width;
        }
        if (!last) code_.regnode(NOTHING);
        return branch;
    }

    part_t regpiece() {
        const part_t atom = regatom();
        if (!is_repetition(*unit_)) return atom;
        const char op = static_cast<char>(*unit_++);
        if (op != '?' && !atom.has_width) return fail("*+ operand could be empty\n");
        if (is_repetition(*unit_)) return fail("nested *?+\n");

        ++num_choices_;
        if (op == '?') {
            code_.reginsert(BRANCH, atom.node);
            code_.join_branches(atom.node, add_empty_alternative(atom.node));
        } else if (atom.is_simple) {
            code_.reginsert(op == '*' ? STAR : PLUS, atom.node);
        } else {
            add_loop(atom.node, op == '+');
        }
        return {atom.node, op == '+'};
    }

    // x* is (x BACK|), and x+ is x(BACK|).
    void add_loop(int atom, bool at_least_once) {
        int branch = atom;
        if (at_least_once) {
            branch = code_.regnode(BRANCH);
            code_.regtail(atom, branch);
        } else {
            code_.reginsert(BRANCH, atom);
        }
        const int back = code_.regnode(BACK);
        if (!at_least_once) code_.regtail(branch + REGEXP_NODE_SIZE, back);
        code_.regtail(back, atom);
        add_empty_alternative(branch);
    }

    // Returns the node behind it, where the pattern goes on.
    int add_empty_alternative(int branch) {
        code_.regtail(branch, code_.regnode(BRANCH));
        const int nothing = code_.regnode(NOTHING);
        code_.regtail(branch, nothing);
        return nothing;
    }

    part_t regatom() {
        if (!(*unit_ & SPECIAL)) return literal();
        switch (static_cast<char>(*unit_++)) {
            case '^': return test_of_what_precedes(BOL);
            case '<': return test_of_what_precedes(WORDSTART);
            case '>': return test_of_what_precedes(WORDEND);
            case '$': return {code_.regnode(EOL)};
            case '.': return {code_.regnode(ANY), true, true};
            case '[': return bracket_expression();
            case '(': return ++num_groups_ < NSUBEXP ? reg(num_groups_) : fail("too many ()\n");
            case '*': return fail("* follows nothing\n");
            case '+': return fail("+ follows nothing\n");
            case '?': return fail("? follows nothing\n");
            default: return fail("unexpected ]\n");
        }
    }

    part_t test_of_what_precedes(RegexpOp op) {
        looks_back_ = true;
        return {code_.regnode(op)};
    }

    part_t literal() {
        int length = 1;
        while (unit_[length] != NO_UNIT && !(unit_[length] & SPECIAL)) ++length;
        // A repetition is of the last character alone.
        if (length > 1 && is_repetition(unit_[length])) --length;

        const int node = code_.regnode(EXACTLY);
        for (int i = 0; i < length; ++i) code_.add_byte(*unit_++);
        code_.add_byte('\0');
        return {node, true, length == 1};
    }

    part_t bracket_expression() {
        const int node = code_.regnode(accept(special('^')) ? ANYBUT : ANYOF);
        const unit_t* first = unit_;
        while (unit_ == first || *unit_ != special(']')) {
            if (*unit_ == NO_UNIT) return fail("unmatched []\n");
            if (*unit_ != '-' || unit_ == first || unit_[1] == special(']') ||
                unit_[1] == NO_UNIT) {
                code_.add_byte(*unit_++);
                continue;
            }
            const int low = unit_[-1] & ~SPECIAL;
            const int high = unit_[1] & ~SPECIAL;
            if (high < low) return fail("invalid [] range\n");
            for (int member = low + 1; member <= high; ++member) code_.add_byte(member);
            unit_ += 2;
        }
        ++unit_;
        code_.add_byte('\0');
        return {node, true, true};
    }

    const unit_t* unit_;
    const char* problem_ = nullptr;
    int num_groups_ = 0;
    int num_choices_ = 0;
    bool looks_back_ = false;
    code_t code_;
};

// Notes what every match must have, to save hopeless tries.
void add_hints(regexp* compiled) {
    const regexp_node_t branch{compiled->program + 1};
    if (branch.next().op() != END) return;
    regexp_node_t node = branch.operand();
    if (node.op() == EXACTLY) compiled->regstart = *node.text();
    compiled->reganch = node.op() == BOL;
    if (compiled->regstart || compiled->reganch) return;

    // This chain passes over the insides of groups and repetitions, which a match may do without.
    std::string_view longest;
    for (; node.op() != END; node = node.next()) {
        if (node.op() == EXACTLY && std::strlen(node.text()) >= longest.size())
            longest = node.text();
    }
    compiled->regmust = longest.data();
}

}  // namespace

void regerror(const char* message) {
    if (regexp_user == REGEXP_EDITOR) {
        ed_regexp_error(message);
    } else {
        regexp_error = message;
    }
}

regexp* regcomp(const char* pattern, bool excompat) {
    if (!pattern) {
        regerror("NULL argument\n");
        return nullptr;
    }
    auto* units = allocate_items<unit_t>(std::strlen(pattern) + 1, TAG_TEMPORARY, "regcomp: 1");
    regexp* compiled = nullptr;
    if (const char* problem = read_units(pattern, excompat, units)) {
        regerror(problem);
    } else {
        compiled = parser_t(units).compile();
    }
    debugfree(units);
    if (compiled) add_hints(compiled);
    return compiled;
}

}  // namespace varlo
