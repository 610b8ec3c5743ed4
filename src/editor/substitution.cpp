// The "s" command.

#include <optional>

#include "editor/ed_session.h"

namespace varlo {
namespace {

constexpr size_t MAX_REPLACEMENT = 255;
constexpr int MAX_OCTAL_DIGITS = 3;

struct substitution_t {
    regexp* pattern = nullptr;
    // The extra byte is for the terminator.
    char replacement[MAX_REPLACEMENT + 1];  // as regsub() takes it
    bool everywhere = false;
    bool prints = false;
};

// Their backslash is for regsub() to see.
bool keeps_backslash(char c) {
    return c == '&' || c == '\\' || (c >= '1' && c <= '9');
}

// The 0 that led here is already read, and up to three more octal digits follow it: "\0101" gives
// 65, the letter A.
char read_octal(ed_call_t& call) {
    int value = 0;
    for (int i = 0; i < MAX_OCTAL_DIGITS && *call.inptr >= '0' && *call.inptr <= '7'; ++i) {
        value = value * 8 + (*call.inptr++ - '0');
    }
    return static_cast<char>(value);
}

// Begins behind the backslash.
char read_escape(ed_call_t& call) {
    // A backslash that ends the command stands for a newline, which makes replace_lines() split
    // the line there.
    if (call.at_end()) return '\n';
    switch (const char c = *call.inptr++) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'b': return '\b';
        case '0': return read_octal(call);
        default: return c;
    }
}

// Begins at the pattern's closing delimiter. False when there is no replacement, or too much.
bool getrhs(ed_call_t& call, substitution_t& substitution) {
    if (call.at_end()) return false;
    // Whatever character ended the pattern also ends the replacement.
    const char delimiter = *call.inptr++;
    // "s/x/" is refused because nothing follows the delimiter, while "s/x//" has an empty
    // replacement and deletes the match.
    if (call.at_end()) return false;

    size_t length = 0;
    // The closing delimiter may be missing, so "s/x/y" works, though without it no flags can
    // follow.
    while (!call.at_end() && !call.accept(delimiter)) {
        const bool is_escape = call.accept('\\');
        const bool is_pair = is_escape && keeps_backslash(*call.inptr);
        // A kept backslash needs room for two characters. The limit leaves the last byte of the
        // array for the terminator.
        if (length + is_pair >= MAX_REPLACEMENT) return false;
        if (is_pair) substitution.replacement[length++] = '\\';
        // An escaped delimiter arrives here as a plain character, because accept('\\') has passed
        // its backslash and the loop's test does not see it.
        substitution.replacement[length++] = is_escape ? read_escape(call) : *call.inptr++;
    }
    substitution.replacement[length] = '\0';
    call.skip_blanks();
    // The flags are read in this order, so "gp" sets both.
    substitution.everywhere = call.accept('g');
    substitution.prints = call.accept('p');
    return true;
}

// The new text of a line that the pattern has just matched.
class new_line_t {
public:
    // None when it does not fit.
    std::optional<std::string_view> build(const substitution_t& substitution, const char* old) {
        regexp* pattern = substitution.pattern;
        // Each round copies the text before the match, then the replacement. The test of reganch
        // at the end keeps an anchored pattern from matching again in the middle of the line.
        do {
            if (!add({old, pattern->startp[0]})) return {};
            end_ = regsub(pattern, substitution.replacement, end_, room());
            if (!end_) return {};
            // An empty match at old would be found again forever, so one character is copied to
            // get past it, and the end of the line ends the loop. Replacing "x*" by "-" everywhere
            // turns "ab" into "-a-b-".
            if (pattern->endp[0] != old) {
                old = pattern->endp[0];
            } else if (*old == '\0') {
                break;
            } else if (!add({old++, 1})) {
                return {};
            }
        } while (substitution.everywhere && !pattern->reganch && regexec(pattern, old));
        if (!add(old)) return {};
        // The view points into this object, which must therefore live until the text has been put
        // into the buffer.
        return std::string_view(text_, end_);
    }

private:
    int room() const { return static_cast<int>(std::end(text_) - end_); }

    bool add(std::string_view more) {
        // Refusing an exact fit keeps at least one byte free behind the text.
        if (std::ssize(more) >= room()) return false;
        end_ += more.copy(end_, more.size());
        return true;
    }

    char text_[ED_MAX_LINE];
    char* end_ = text_;
};

// The number of lines that were changed.
int subst(ed_call_t& call, const substitution_t& substitution) {
    ed_buffer_t& buffer = *call.buffer;
    int changed = 0;
    buffer.CurLn = call.Line1 - 1;
    // A replacement can split its line, so the lines are counted off rather than numbered.
    for (int left = call.Line2 - call.Line1; left >= 0; --left) {
        const int line = ++buffer.CurLn;
        if (!regexec(substitution.pattern, buffer.text[line])) continue;
        new_line_t new_line;
        const std::optional<std::string_view> text =
            new_line.build(substitution, buffer.text[line]);
        // Lines changed before the failure stay changed.
        if (!text) return ED_SUBSTITUTION_FAILED;
        if (replace_lines(buffer, line, line, *text) < 0) return ED_OUT_OF_MEMORY;
        ++changed;
        if (substitution.prints) print_current_line(call);
    }
    // With "g" it is no failure when no line matches, and the count of 0 is returned.
    return changed == 0 && !substitution.everywhere ? ED_SUBSTITUTION_FAILED : changed;
}

}  // namespace

int substitute_command(ed_call_t& call) {
    substitution_t substitution;
    call.skip_blanks();
    substitution.pattern = optpat(call);
    if (!substitution.pattern) return ED_BAD_PATTERN;
    // Must follow optpat(), which leaves the input at the pattern's closing delimiter.
    if (!getrhs(call, substitution)) return ED_BAD_REPLACEMENT;
    if (!deflt(call, call.buffer->CurLn, call.buffer->CurLn)) return ED_BAD_RANGE;

    const int changed = subst(call, substitution);
    if (changed == 1 && (call.buffer->flags & ED_PRINT)) print_current_line(call);
    // A count of changed lines comes out as ED_OK, while the error statuses lie below that and
    // pass through.
    return std::min<int>(changed, ED_OK);
}

}  // namespace varlo
