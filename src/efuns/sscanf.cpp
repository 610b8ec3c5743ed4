// The sscanf instruction. It leaves the count of conversions under one cell for each variable, the
// first on top; the code behind it assigns those that were filled.
#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "efuns/match_results.h"
#include "interpreter/arguments.h"
#include "interpreter/upcalls.h"
#include "values/md.h"
#include "values/regexp.h"

namespace varlo {
namespace {

// A decimal fraction without an exponent. end stays at the text when there is no digit.
float _strtof(const char* text, const char** end) {
    *end = text;
    while (is_space(*text)) ++text;
    // end already stands at the start of the text, before the blanks, so a refused number leaves
    // the caller's position untouched.
    const bool negative = *text == '-';
    if (negative || *text == '+') ++text;
    // A point counts only with a digit behind it: ".5" is a number, while "." and "-" are not.
    // "5." also passes, by its leading digit.
    const bool has_digits = is_digit(text[0]) || (text[0] == '.' && is_digit(text[1]));
    if (!has_digits) return 0;

    float value = 0;
    // end moves along with text, so it always stands just behind the last character that was used.
    for (; is_digit(*text); *end = ++text) value = value * 10 + static_cast<float>(*text - '0');
    if (*text == '.') {
        float scale = 1;
        // The point is used up even when no digit follows it. In "12.25" the scale goes to 10 and
        // then 100, which adds 0.2 and 0.05 to 12.
        for (*end = ++text; is_digit(*text); *end = ++text) {
            scale *= 10;
            value += static_cast<float>(*text - '0') / scale;
        }
    }
    return negative ? -value : value;
}

bool is_hex_digit(char c) {
    return is_digit(c) || (to_lower(c) >= 'a' && to_lower(c) <= 'f');
}

// Where the conversion that follows a %s can begin, or the end of the text.
const char* find_start_of(char conversion, const char* text) {
    // The loop stops at the terminator if nothing fits, and the %s before the conversion then
    // takes the whole rest.
    for (; *text; ++text) {
        if (conversion == '%') {
            if (*text == '%') break;
        } else if (conversion != 'x') {
            // A sign is not a start. "x-5" under %s%d gives "x-" and 5.
            if (is_digit(*text) || (conversion == 'f' && *text == '.' && is_digit(text[1]))) break;
        } else if (*text == '0' && text[1]) {
            // Only a 0x prefix with a hexadecimal digit behind it starts a %x here. The test of
            // text[1] above keeps the extra step below from landing on the terminator, which the
            // loop's own step would then pass.
            if (to_lower(text[1]) == 'x' && is_hex_digit(text[2])) break;
            ++text;
        }
    }
    return text;
}

[[noreturn]] void bad_conversion(char conversion) {
    error("Bad type : '%%%c' in sscanf() format string\n", conversion);
}

// Each step returns whether the matching goes on.
class scanner_t {
public:
    scanner_t(const char* input, const char* format, std::span<svalue_t> results)
        : input_(input), format_(format), free_(results) {}

    // Literal text and directives alternate until a step returns false. A conversion counts
    // whether or not it is stored, so what %* skips is in the result too.
    int scan() {
        while (match_literal() && match_directive()) continue;
        return count_;
    }

private:
    // Leaves format_ on the "%" of the next directive when it returns true. That directive then
    // has at least one character behind its "%".
    bool match_literal() {
        for (; *format_; ++format_, ++input_) {
            if (*format_ == '%') {
                if (!format_[1]) error("Format string cannot end in '%%' in sscanf()\n");
                if (format_[1] != '%') return true;
                // Of a doubled "%%" the first is stepped over, and the second is compared with the
                // input like any other character.
                ++format_;
            }
            // An input that ends too early fails here as well, since its terminator differs from
            // every character the format still has. So input_ never passes the end.
            if (*format_ != *input_) return false;
        }
        // What is left over goes into a variable that is left over.
        if (*input_ && !free_.empty()) take_rest(true);
        return false;
    }

    bool match_directive() {
        const bool keep = read_directive_start();
        // Checked before anything is read, because store() takes the next free cell without
        // looking.
        if (keep && free_.empty()) error("Too few arguments to sscanf()\n");
        switch (const char conversion = *format_++) {
            case 'd':
            case 'x':
            case 'f': return take_number(conversion, keep);
            case '(': return take_pattern(keep);
            case 's': return take_string(keep);
            default: bad_conversion(conversion);
        }
    }

    // Steps over the "%" and a "*", and says whether the conversion is to be stored.
    bool read_directive_start() {
        const bool keep = format_[1] != '*';
        format_ += keep ? 1 : 2;
        return keep;
    }

    bool take_number(char conversion, bool keep) {
        // Both number readers move input_ themselves, so the old position is kept to tell whether
        // they used anything.
        const char* start = input_;
        const svalue_t number =
            conversion == 'f' ? real_cell(_strtof(start, &input_))
                              : number_cell(parse_int(start, &input_, conversion == 'x' ? 16 : 10));
        // Nothing was used, so there is no number here. The cell stays free and the count as it
        // was.
        if (input_ == start) return false;
        if (keep) store(number);
        ++count_;
        return true;
    }

    bool take_pattern(bool keep) {
        regexp* pattern = read_pattern("Bad regexp format:");
        const bool found = regexec_at_start(pattern, input_);
        // endp is part of the compiled pattern, so the text has to be taken before the pattern is
        // freed.
        if (found) take_text_up_to(pattern->endp[0], keep);
        debugfree(pattern);
        return found;
    }

    // A %s has no end of its own; what follows it in the format decides where it stops: another
    // directive, the end of the format, or a literal text.
    bool take_string(bool keep) {
        if (*format_ == '%') return take_string_before_directive(keep);
        if (!*format_) return take_rest(keep);
        // The literal reaches to the next "%". With "%s: %d" and the input "ann: 5" it is ": ",
        // the string becomes "ann", and %d goes on at "5".
        const size_t length = std::strcspn(format_, "%");
        const void* found = memmem(input_, std::strlen(input_), format_, length);
        // Without the literal in the input, the string is neither stored nor counted.
        if (!found) return false;
        take_text_up_to(static_cast<const char*>(found), keep);
        input_ += length;
        format_ += length;
        return true;
    }

    bool take_string_before_directive(bool keep) {
        const bool keep_next = read_directive_start();
        const char conversion = *format_++;
        // match_directive() made sure of a cell for the string only. Both conversions are checked
        // together before either is stored; "%%" needs no cell of its own.
        if (conversion != '%' && std::ssize(free_) < keep + keep_next)
            error("Too few arguments to sscanf().\n");
        if (conversion == '(') return take_string_before_pattern(keep, keep_next);
        if (conversion == 's')
            error("Illegal to have 2 adjacent %%s's in format string in sscanf()\n");
        // match_literal() has not looked at this second "%", so a format that ends behind it is
        // caught here.
        if (conversion == '\0') error("Format string can't end in '%%'.\n");
        if (!std::strchr("dxf%", conversion)) bad_conversion(conversion);

        take_text_up_to(find_start_of(conversion, input_), keep);
        // No start was found, and the string has taken all the input. The number or the percent
        // sign has nothing left to match.
        if (!*input_) return false;
        if (conversion != '%') return take_number(conversion, keep_next);
        take_text_up_to(input_ + 1, false);
        return true;
    }

    bool take_string_before_pattern(bool keep, bool keep_match) {
        regexp* pattern = read_pattern("Bad regexp format :");
        // The search is not tied to the current position, unlike in take_pattern(). "ab12c" under
        // "%s%([0-9]+)" gives "ab" and "12", and "c" is left.
        const bool found = regexec(pattern, input_);
        if (found) {
            take_text_up_to(pattern->startp[0], keep);
            take_text_up_to(pattern->endp[0], keep_match);
        }
        debugfree(pattern);
        // Without a match the string takes the whole rest, and the false from take_rest() ends the
        // matching.
        return found || take_rest(keep);
    }

    // Compiles the format up to the ")" that closes the directive.
    regexp* read_pattern(const char* complaint) {
        const char* start = format_;
        // format_ begins just behind the opening parenthesis, hence the depth of 1. "a(b)c)d"
        // yields the pattern "a(b)c" and leaves format_ at "d". An escaped parenthesis does not
        // change the depth.
        for (int depth = 1; depth > 0; ++format_) {
            const bool escaped = *format_ == '\\';
            if (escaped) ++format_;
            // Tested after the step over a backslash, so that a format ending in one is caught too
            // and the loop cannot run past the terminator.
            if (!*format_) error("%s '%%%s' in sscanf format string\n", complaint, start);
            if (!escaped) depth += (*format_ == '(') - (*format_ == ')');
        }
        char* source = int_alloc_cstring({start, format_ - 1}, "sscanf regexp");
        regexp_user = REGEXP_EFUN;
        regexp* pattern = regcomp(source, false);
        // Freed before the result is looked at, since error() does not return.
        debugfree(source);
        if (!pattern) error("%s", regexp_error);
        return pattern;
    }

    // Returns false in every case, so that callers can pass it on to end the matching.
    bool take_rest(bool keep) {
        take_text_up_to(input_ + std::strlen(input_), keep);
        return false;
    }

    // An empty stretch is stored and counted as well: "5" under %s%d gives "" and 5.
    void take_text_up_to(const char* end, bool keep) {
        if (keep) store(malloced_string_cell(new_string_from({input_, end}, "sscanf")));
        input_ = end;
        ++count_;
    }

    // The caller must have made sure that a cell is free.
    void store(svalue_t value) {
        free_.back() = value;
        free_ = free_.first(free_.size() - 1);
    }

    const char* input_;
    const char* format_;
    // The cells that are still unfilled. They are used from the back, which is where the first
    // variable's cell lies.
    std::span<svalue_t> free_;
    int count_ = 0;
};

}  // namespace

void f_sscanf(int num_lvalues) {
    const match_cells_t cells = make_room_for_matches(2, num_lvalues);
    for (int i = 0; i < 2; ++i) {
        if (cells.args[i].type != T_STRING) bad_argument(&cells.args[i], T_STRING, i + 1, F_SSCANF);
    }
    // The scanner points into both argument strings, so they stay on the stack until scan() has
    // returned.
    cells.result->u.number =
        scanner_t(cells.args[0].u.string, cells.args[1].u.string, cells.matches).scan();
    pop_2_elems();
}

}  // namespace varlo
