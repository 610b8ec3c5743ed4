// Runs a pattern's program: depth first, with the untried ways on a stack of its own.
//
// Whether the rest of a program matches depends only on the node and the position, and a success
// ends the search. So a choice that is reached a second time at one position has failed already.
// Remembering that keeps the work within the size of the program times the length of the text.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "values/growing_array.h"
#include "values/regexp.h"
#include "values/regexp_program.h"

namespace varlo {
namespace {

using enum RegexpOp;

// Most searches are over before this many choices, and are spared the cost of remembering.
constexpr int UNRECORDED_CHOICES = 256;

// One bit for each pair of a choice and a position, as far as the search has come.
class visits_t {
public:
    visits_t(const regexp* compiled, const char* text) : compiled_(compiled), text_(text) {}

    // Counts one more choice, and says whether it is time to remember them.
    bool are_wanted() {
        if (unrecorded_ == UNRECORDED_CHOICES) return true;
        ++unrecorded_;
        return false;
    }

    // False when it has been made before.
    bool record(regexp_node_t choice, const char* position) {
        const size_t bit =
            static_cast<size_t>(position - text_) * compiled_->num_choices + number_of(choice);
        if (bit / 8 >= num_bytes_) grow(2 * (bit / 8 + 1));
        const uint8_t mask = 1 << bit % 8;
        const bool is_new = !(bits_[bit / 8] & mask);
        bits_[bit / 8] |= mask;
        return is_new;
    }

    void release() {
        if (numbers_) debugfree(numbers_);
        if (bits_) debugfree(bits_);
    }

private:
    int number_of(regexp_node_t choice) {
        if (!numbers_) {
            numbers_ = static_cast<uint16_t*>(
                debugcalloc(compiled_->size, sizeof *numbers_, TAG_TEMPORARY, "regexec"));
        }
        uint16_t& number = numbers_[choice.at - compiled_->program];
        if (number == 0) number = ++num_numbered_;
        return number - 1;
    }

    void grow(size_t num_bytes) {
        auto* bits = static_cast<uint8_t*>(debugcalloc(num_bytes, 1, TAG_TEMPORARY, "regexec"));
        std::copy_n(bits_, num_bytes_, bits);
        if (bits_) debugfree(bits_);
        bits_ = bits;
        num_bytes_ = num_bytes;
    }

    const regexp* compiled_;
    const char* text_;
    int unrecorded_ = 0;
    uint16_t* numbers_ = nullptr;  // by the offset of the node, from 1
    uint16_t num_numbered_ = 0;
    uint8_t* bits_ = nullptr;
    size_t num_bytes_ = 0;
};

// For the nodes that are one character wide.
bool accepts(regexp_node_t node, char c) {
    if (c == '\0') return false;
    if (node.op() == ANY) return true;
    return (std::strchr(node.text(), c) != nullptr) != (node.op() == ANYBUT);
}

size_t count_accepted(regexp_node_t node, const char* text) {
    if (node.op() == ANY) return std::strlen(text);
    return node.op() == ANYBUT ? std::strcspn(text, node.text()) : std::strspn(text, node.text());
}

class matcher_t {
public:
    matcher_t(regexp* compiled, const char* text)
        : compiled_(compiled), text_(text), visits_(compiled, text) {
        std::fill_n(compiled->startp, NSUBEXP, nullptr);
        std::fill_n(compiled->endp, NSUBEXP, nullptr);
    }

    bool search() {
        if (compiled_->reganch) return regtry(text_);
        if (compiled_->regmust && !std::strstr(text_, compiled_->regmust)) return false;
        for (const char* start = text_;; ++start) {
            if (compiled_->regstart) start = std::strchr(start, compiled_->regstart);
            if (!start) return false;
            if (regtry(start)) return true;
            if (*start == '\0') return false;
        }
    }

    bool regtry(const char* start) {
        node_ = {compiled_->program + 1};
        input_ = start;
        while (node_.op() != END) {
            if (!step() && !backtrack()) return false;
        }
        compiled_->startp[0] = start;
        compiled_->endp[0] = input_;
        return true;
    }

    void release() {
        ways_back_.release();
        visits_.release();
    }

private:
    // The node says what is left to do. A BRANCH is to be tried at the position. A STAR or PLUS may
    // end anywhere from the floor to just before the position. An OPEN or CLOSE must put the
    // position back as its group's edge.
    struct way_back_t {
        regexp_node_t node;
        const char* position;
        const char* floor = nullptr;
    };

    // Matches one node and moves on.
    bool step() {
        const regexp_node_t node = node_;
        node_ = node.next();
        switch (node.op()) {
            case BACK:
            case NOTHING: return true;
            case BOL: return input_ == text_;
            case EOL: return *input_ == '\0';
            case WORDSTART: return input_ == text_ || is_word_edge(*input_, input_[-1]);
            case WORDEND:
                return *input_ == '\0' || (input_ != text_ && is_word_edge(input_[-1], *input_));
            case ANY:
            case ANYOF:
            case ANYBUT: return accepts(node, *input_++);
            case EXACTLY: return skip(node.text());
            case BRANCH: return choose(node);
            case PLUS: return accepts(node.operand(), *input_++) && repeat(node);
            case STAR: return repeat(node);
            default:
                ways_back_.push_back({node, group_edge(node)});
                group_edge(node) = input_;
                return true;
        }
    }

    // Takes the latest untried way. False when there is none.
    bool backtrack() {
        while (!ways_back_.empty()) {
            const way_back_t way = ways_back_.pop_back();
            if (way.node.op() == BRANCH) {
                input_ = way.position;
                enter_branch(way.node);
                return true;
            }
            if (way.node.op() == STAR || way.node.op() == PLUS) {
                if (end_repetition(way.node, way.floor, way.position)) return true;
            } else {
                group_edge(way.node) = way.position;
            }
        }
        return false;
    }

    static bool is_word_edge(char inside, char outside) {
        return is_word_character(inside) && !is_word_character(outside);
    }

    const char*& group_edge(regexp_node_t node) const {
        const int op = static_cast<int>(node.op());
        return node.op() < CLOSE ? compiled_->startp[op - static_cast<int>(OPEN)]
                                 : compiled_->endp[op - static_cast<int>(CLOSE)];
    }

    bool skip(const char* literal) {
        while (*literal != '\0' && *literal == *input_) ++literal, ++input_;
        return *literal == '\0';
    }

    bool choose(regexp_node_t branch) {
        const bool is_choice = branch.next().op() == BRANCH;
        if (is_choice && visits_.are_wanted() && !visits_.record(branch, input_)) return false;
        enter_branch(branch);
        return true;
    }

    void enter_branch(regexp_node_t branch) {
        if (branch.next().op() == BRANCH) ways_back_.push_back({branch.next(), input_});
        node_ = branch.operand();
    }

    bool repeat(regexp_node_t repetition) {
        const regexp_node_t operand = repetition.operand();
        if (!visits_.are_wanted()) {
            return end_repetition(repetition, input_, input_ + count_accepted(operand, input_) + 1);
        }
        // Where the repetition has been before, every end from there on has been tried.
        const char* limit = input_;
        while (visits_.record(repetition, limit) && accepts(operand, *limit++)) {
        }
        return end_repetition(repetition, input_, limit);
    }

    // Goes on from the last position below the limit at which what follows could begin.
    bool end_repetition(regexp_node_t repetition, const char* floor, const char* limit) {
        node_ = repetition.next();
        if (node_.op() == EXACTLY) {
            while (limit > floor && limit[-1] != *node_.text()) --limit;
        }
        if (limit == floor) return false;
        input_ = limit - 1;
        if (input_ > floor) ways_back_.push_back({repetition, input_, floor});
        return true;
    }

    regexp* compiled_;
    const char* text_;
    regexp_node_t node_{};
    const char* input_ = nullptr;
    growing_array_t<way_back_t> ways_back_{TAG_TEMPORARY, "regexec"};
    visits_t visits_;
};

// Null, with the user told.
char* refuse_substitution(const char* message) {
    regerror(message);
    return nullptr;
}

std::string_view group_text(const regexp* compiled, int group) {
    if (!compiled->startp[group] || !compiled->endp[group]) return {};
    return {compiled->startp[group], compiled->endp[group]};
}

// What the next piece of a replacement stands for.
std::string_view next_part(const regexp* compiled, const char*& source) {
    const char* piece = source++;
    if (*piece == '&') return group_text(compiled, 0);
    if (*piece == '\\' && is_digit(*source)) return group_text(compiled, *source++ - '0');
    if (*piece == '\\' && (*source == '\\' || *source == '&')) piece = source++;
    return {piece, 1};
}

}  // namespace

bool regexec(regexp* compiled, const char* text) {
    if (!compiled || !text) {
        regerror("NULL parameter\n");
        return false;
    }
    matcher_t matcher(compiled, text);
    const bool found = matcher.search();
    matcher.release();
    return found;
}

bool regexec_at_start(regexp* compiled, const char* text) {
    matcher_t matcher(compiled, text);
    const bool found = matcher.regtry(text);
    matcher.release();
    return found;
}

char* regsub(const regexp* compiled, const char* source, char* destination, int room) {
    if (!compiled || !source || !destination) return refuse_substitution("NULL parm to regsub\n");
    int64_t left = room;
    while (*source != '\0') {
        const std::string_view part = next_part(compiled, source);
        if ((left -= std::ssize(part)) < 0) break;
        if (part.ends_with('\0')) return refuse_substitution("damaged match string\n");
        destination += part.copy(destination, part.size());
    }
    if (left < 1) return refuse_substitution("line too long\n");
    *destination = '\0';
    return destination;
}

}  // namespace varlo
