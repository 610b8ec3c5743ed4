// The "I" command. The first token of a line decides its indentation. Directives, text blocks and
// the lines that continue a string are left as they are.

#include <cstring>

#include "editor/ed_session.h"
#include "editor/nesting.h"

namespace varlo {
namespace {

constexpr const char* TOO_LONG = "Result of shift would be too long, line ";

const char* behind_blanks(const char* text) {
    while (is_blank(*text)) ++text;
    return text;
}

Token token_of_word(std::string_view word) {
    if (word == "if") return Token::if_word;
    if (word == "else") return Token::else_word;
    if (word == "for") return Token::for_word;
    if (word == "while") return Token::while_word;
    return word == "do" ? Token::do_word : Token::other;
}

class indenter_t {
public:
    // The step of the nesting is read from shiftwidth once, here, and one nesting_ serves the
    // whole run, so the columns it keeps carry over from line to line.
    explicit indenter_t(ed_call_t& call)
        : call_(call), buffer_(*call.buffer), nesting_(buffer_.shiftwidth) {}

    // The first failure ends the run: lines already done keep their new indentation, and the rest
    // stay as they were. With an empty buffer the loop does not start and the result is true.
    bool run() {
        for (lineno_ = 1; lineno_ <= buffer_.text.last() && !has_failed_; ++lineno_) {
            buffer_.CurLn = lineno_;
            indent(buffer_.text[lineno_]);
        }
        return !has_failed_;
    }

private:
    enum class Comment { none, block, line };

    // has_failed_ is what stops the loops in run() and indent(), so a caller has no more to do
    // than return.
    void fail(const char* message) {
        outbuf_addv(&call_.out, "%s%d\n", message, lineno_);
        has_failed_ = true;
    }

    bool accept(char c) {
        if (*next_ != c) return false;
        ++next_;
        return true;
    }

    std::string_view read_word() {
        const char* start = next_;
        while (is_word_character(*next_)) ++next_;
        return {start, next_};
    }

    // A text without a newline replaces one line by one line, so lineno_ and the end of the loop
    // in run() stay right.
    void rewrite(std::string_view text) {
        const int status = replace_lines(buffer_, lineno_, lineno_, text);
        report_status(call_, status);
        has_failed_ |= status < 0;
    }

    // Works from line_, which still has its old blanks, and gives the line new ones for
    // old_column_ + shift_by_. A shift to the left of the margin stops at column 0. With a tab
    // width of 8, column 11 would become one tab and three spaces.
    void shift() {
        const std::string_view code = behind_blanks(line_);
        const int column = std::max(old_column_ + shift_by_, 0);
        const int tabs = column / ED_TAB_WIDTH;
        const int spaces = column % ED_TAB_WIDTH;
        // The strict limit on the sum leaves a byte for the terminator in shifted. The column has
        // a test of its own because a few tabs can reach far with few characters.
        if (column >= ED_MAX_LINE || tabs + spaces + std::ssize(code) >= ED_MAX_LINE) {
            return fail(TOO_LONG);
        }
        char shifted[ED_MAX_LINE];
        strput(std::fill_n(std::fill_n(shifted, tabs, '\t'), spaces, ' '), std::end(shifted), code);
        rewrite(shifted);
    }

    // Clearing awaits_first_token_ keeps later tokens from moving the line again. The distance
    // stays in shift_by_, where shift() finds it for the further lines of a block comment.
    void place_line_at(int column) {
        awaits_first_token_ = false;
        shift_by_ = column - old_column_;
        shift();
    }

    void indent(std::string_view text) {
        if (text.size() >= sizeof line_) return fail(TOO_LONG);
        // The buffer's own copy is replaced while this one is still being scanned.
        strput(line_, std::end(line_), text);
        // The scan goes over the copy with the old indentation, and shift() does not alter line_,
        // so next_ and code_ stay valid after the line has been rewritten.
        next_ = code_ = line_;
        old_column_ = 0;
        awaits_first_token_ = false;

        if (!begin_line()) return;
        while (!has_failed_ && *next_) scan_token();
        // A line comment ends with its line, whereas a block comment stays open for the next one.
        if (comment_ == Comment::line) comment_ = Comment::none;
    }

    // False when nothing in the line is code.
    bool begin_line() {
        // The order of these checks matters: a "#" or a terminator inside an open string is part
        // of the string. Such a line is scanned from its first character and is not moved, because
        // awaits_first_token_ stays false.
        if (quote_) {
            shift_by_ = 0;
            scan_string();
            return true;
        }
        if (in_text_block_) {
            // The terminator must begin in the first column, since the word is read from the start
            // of the line. What stands behind it is scanned as code: with the terminator END, the
            // line "END);" closes the block and then the bracket, but keeps its place.
            in_text_block_ = read_word() != terminator_;
            return !in_text_block_;
        }
        if (in_directive_ || line_[0] == '#') {
            // A backslash at the end makes the next line part of the directive too, whatever that
            // line begins with.
            in_directive_ = std::string_view(line_).ends_with('\\');
            return false;
        }
        old_column_ = indentation_of(line_);
        next_ = code_ = behind_blanks(line_);
        // A line of blanks becomes empty. It adds no token, so the nesting and an open comment go
        // on as before.
        if (*next_ == '\0') {
            rewrite("");
        } else if (comment_ == Comment::none) {
            awaits_first_token_ = true;
        } else {
            // A line that begins inside a block comment moves as far as shift_by_ says, which
            // keeps the comment's own layout.
            shift();
        }
        return true;
    }

    void scan_token() {
        if (comment_ != Comment::none) return scan_comment();
        if (is_word_character(*next_)) {
            const std::string_view word = read_word();
            // A case label is a plain token to the nesting, and the flag alone makes it stand out
            // to the left.
            return add(token_of_word(word), word == "case" || word == "default");
        }
        const char c = *next_++;
        if (is_blank(c)) return;
        if (c == '@') return open_text_block();
        if (c == '/' && (*next_ == '*' || *next_ == '/')) return open_comment();
        if (c != '"' && c != '\'') return add(read_punctuation(c));
        quote_ = c;
        scan_string();
    }

    Token read_punctuation(char c) {
        switch (c) {
            case ';': return Token::semicolon;
            case '{': return Token::open_brace;
            case '}': return accept(')') ? Token::close_bracket : Token::close_brace;
            case '(': return read_opening();
            case '[': return Token::open_bracket;
            case ')': return Token::close_bracket;
            case ':': return accept(')') ? Token::close_bracket : Token::other;
            case ']':
                // Outside a literal the ")" is left for the next token: in "f(a[1])" the "]"
                // closes the index and the ")" closes the call.
                if (nesting_.is_in_literal()) accept(')');
                return Token::close_bracket;
            default: return Token::other;
        }
    }

    // A "(" behind a keyword opens a condition, even if a "{" or "[" follows, which is then read
    // by itself. The check for "::" keeps "(::create())" from being taken for a function literal
    // such as "(: create :)".
    Token read_opening() {
        if (nesting_.is_after_keyword()) return Token::open_condition;
        const bool is_scope = next_[0] == ':' && next_[1] == ':';
        const bool is_literal = accept('{') || accept('[') || (!is_scope && accept(':'));
        return is_literal ? Token::open_literal : Token::open_bracket;
    }

    // Each token goes to nesting_, wherever it stands in the line, because later lines depend on
    // it. The column that comes back is used for the first token and dropped for the others.
    void add(Token token, bool is_case_label = false) {
        const std::optional<int> column = nesting_.add(token, is_case_label);
        if (!column) return fail("Nesting too deep in line ");
        if (awaits_first_token_) place_line_at(*column);
    }

    // To its closing quote, or to a backslash that carries it on to the next line.
    void scan_string() {
        while (!accept(quote_)) {
            if (*next_ == '\0') return fail("Unterminated string in line ");
            // Passing the backslash here and the character behind it below keeps an escaped quote
            // from ending the string. At the end of the line quote_ stays set, so begin_line()
            // resumes the string, and the token is added now so that this line can still be
            // placed.
            if (accept('\\') && *next_ == '\0') return add(Token::other);
            ++next_;
        }
        quote_ = '\0';
        add(Token::other);
    }

    // Takes "@END" as well as "@@END" and skips the rest of the line. No token is added, so a line
    // that begins with the "@" stays where it is.
    void open_text_block() {
        accept('@');
        strput(terminator_, std::end(terminator_), read_word());
        in_text_block_ = true;
        next_ += std::strlen(next_);
    }

    // The comment's further lines will move as far as its beginning does. Where the line's code
    // begins at another column, a tab in front of the comment may be wider or narrower there.
    void open_comment() {
        const std::string_view before(code_, next_ - 1);
        comment_ = *next_++ == '*' ? Comment::block : Comment::line;
        // A comment at the start of a line is placed where code would go, but is no token itself.
        // Code behind it on the same line no longer moves the line.
        if (awaits_first_token_) return place_line_at(nesting_.column());
        int new_column = nesting_.column();
        int old_column = old_column_;
        for (const char c : before) {
            new_column = column_after(new_column, c);
            old_column = column_after(old_column, c);
        }
        shift_by_ = new_column - old_column;
    }

    void scan_comment() {
        const char* end = std::strstr(next_, "*/");
        next_ = end ? end + 2 : next_ + std::strlen(next_);
        if (end) comment_ = Comment::none;
    }

    ed_call_t& call_;
    ed_buffer_t& buffer_;
    nesting_t nesting_;
    bool has_failed_ = false;

    int lineno_ = 0;
    char line_[ED_MAX_LINE];
    const char* next_ = line_;
    const char* code_ = line_;  // behind the blanks that the line is indented by
    int old_column_ = 0;
    bool awaits_first_token_ = false;

    // These carry over from one line to the next.
    int shift_by_ = 0;
    char quote_ = '\0';
    Comment comment_ = Comment::none;
    bool in_directive_ = false;
    bool in_text_block_ = false;
    char terminator_[ED_MAX_LINE];
};

}  // namespace

// The buffer counts as changed even if the run fails, since lines before the failure may have been
// rewritten.
bool indent_code(ed_call_t& call) {
    call.buffer->fchanged = true;
    return indenter_t(call).run();
}

}  // namespace varlo
