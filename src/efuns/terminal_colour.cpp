// terminal_colour(): replaces the names between %^ marks, and wraps the rest as if the replacements
// had no width.
#include <algorithm>

#include "efuns/efunctions.h"
#include "values/growing_array.h"
#include "values/mapping.h"

namespace varlo {
namespace {

constexpr std::string_view MARK = "%^";
constexpr int TAB_WIDTH = 8;

// The result so far. What does not fit the longest string falls off its end.
struct output_t {
    growing_array_t<char> text{TAG_TEMPORARY, "terminal_colour"};

    // The length never stays above max_string_length, here or in insert(). The subtraction relies
    // on that, as it would wrap round otherwise.
    void append(std::string_view more) {
        text.append(more.substr(0, max_string_length - text.size()));
    }

    void insert(int at, char c, int count) {
        count = std::min(count, max_string_length - at);
        if (count <= 0) return;
        // The text may grow past the limit for a moment. Its tail is moved up first, then the gap
        // is filled, and the excess is cut last. Two blanks at 1 turn "abc" into "a  bc".
        text.extend(count);
        std::shift_right(text.begin() + at, text.end(), count);
        std::fill_n(text.begin() + at, count, c);
        text.truncate(std::min(text.size(), max_string_length));
    }
};

// Columns count what is visible on the current line, while positions are offsets in the output,
// where the colour codes take up room too. The two must not be mixed.
class wrapper_t {
public:
    wrapper_t(output_t& out, int width, int indent) : out_(out), width_(width), indent_(indent) {}

    // is_last says that nothing visible follows the character.
    void add(char c, bool is_last) {
        const bool is_gap = c == ' ' || c == '\t';
        // Blanks at the start of a line that was broken at the margin are dropped, until something
        // visible moves the column past the indentation. With -1 nothing is dropped.
        if (is_gap && column_ <= drop_gaps_until_) return;
        const int position = out_.text.size();
        out_.append({&c, 1});
        if (c == '\n') {
            // Blanks that follow a newline of the text's own are kept, though the new line is
            // indented as well.
            drop_gaps_until_ = -1;
            return begin_line(position + 1, 0, is_last);
        }

        column_ += c == '\t' ? 1 + TAB_WIDTH - column_ % TAB_WIDTH : 1;
        if (is_gap) {
            // The column behind the gap, so that column_ - gap_column_ is the width of the word
            // that follows it.
            gap_column_ = column_;
            gap_position_ = position;
        }
        // A tab that jumps over the margin breaks nothing.
        if (column_ - 1 == width_) break_line(position, is_last);
    }

private:
    void break_line(int position, bool is_last) {
        drop_gaps_until_ = indent_;
        // The line is one long word, so it is cut in front of the character that went too far. At
        // width 5 without indentation, "abcdef" becomes "abcde" and "f", with one column carried
        // over.
        if (gap_column_ == 0) {
            out_.insert(position, '\n', 1);
            return begin_line(position + 1, 1, is_last);
        }
        // The gap itself turns into the newline, and the word behind it moves down. At width 5,
        // "ab cde" breaks at the blank and carries 3 columns over. The test is for a gap that fell
        // off the end of a full output.
        if (gap_position_ < out_.text.size()) out_.text[gap_position_] = '\n';
        begin_line(gap_position_ + 1, column_ - gap_column_, is_last);
    }

    void begin_line(int position, int64_t carried_over, bool is_last) {
        gap_column_ = 0;
        column_ = carried_over;
        // Nothing visible will follow, so an indentation would only leave blanks at the end.
        if (carried_over == 0 && is_last) return;
        out_.insert(position, ' ', indent_);
        column_ += indent_;
    }

    output_t& out_;
    int width_;
    int indent_;
    int64_t column_ = 0;
    int drop_gaps_until_ = -1;  // within the indentation of a broken line
    int64_t gap_column_ = 0;    // of the line's last blank or tab; 0 when it has none
    int gap_position_ = 0;
};

// Calls visit(text, is_code) for each piece that the marks cut the text into.
template <class Visit>
void for_each_part(std::string_view text, const mapping_t* codes, Visit visit) {
    for (size_t start = 0; start < text.size();) {
        // Without another mark find() gives npos, and substr() cuts the huge length to the rest of
        // the text. start then lies past the end, which stops the loop.
        const std::string_view part = text.substr(start, text.find(MARK, start) - start);
        start += part.size() + MARK.size();
        // Marks at the very start or next to each other enclose nothing. "%^RED%^hi%^RESET%^" is
        // visited as RED, hi and RESET.
        if (part.empty()) continue;
        // Each piece is looked up, whichever side of a mark it is on. One without a string in the
        // mapping is passed on as plain text.
        const svalue_t* code = find_string_in_mapping(codes, part);
        const bool is_code = code->type == T_STRING;
        visit(is_code ? svalue_text(*code) : part, is_code);
    }
}

void wrap(output_t& out, std::string_view text, const mapping_t* codes, int width, int indent) {
    width = std::max(width, 2);
    // The indentation alone must leave at least two columns of the width free. At width 10,
    // anything outside 0 to 8 becomes 8.
    if (indent < 0 || indent >= width - 1) indent = width - 2;

    // A first pass finds the last visible character by its address in the text, so that codes
    // behind it do not count. The second pass compares addresses, and so must walk the same text.
    const char* last_visible = nullptr;
    for_each_part(text, codes, [&](std::string_view part, bool is_code) {
        if (!is_code) last_visible = &part.back();
    });
    wrapper_t wrapper(out, width, indent);
    for_each_part(text, codes, [&](std::string_view part, bool is_code) {
        // Codes go past the wrapper straight into the output, so they do not move its column.
        if (is_code) return out.append(part);
        for (const char& c : part) wrapper.add(c, &c == last_visible);
    });
}

}  // namespace

void f_terminal_colour() {
    const auto args = efun_arguments();
    for (int i = 2; i < std::ssize(args); ++i) {
        if (args[i].type != T_NUMBER) bad_argument(&args[i], T_NUMBER, i + 1, EFUN_terminal_colour);
    }
    const std::string_view text = args[0].u.string;
    const int width = optional_number(args, 2);
    // With no wrapping and no marks the text is already the result, and only the other arguments
    // are popped.
    if (width == 0 && text.find(MARK) == std::string_view::npos) return pop_down_to(args.data());

    output_t out;
    if (width == 0) {
        for_each_part(text, args[1].u.map, [&](std::string_view part, bool) { out.append(part); });
    } else {
        wrap(out, text, args[1].u.map, width, optional_number(args, 3));
    }
    // The result is a copy, so the buffer is released by hand afterwards. The arguments go last,
    // since the parts were read from them.
    const char* result = new_string_from({out.text.begin(), out.text.end()}, "terminal_colour");
    out.text.release();
    efun_return(args, malloced_string_cell(result));
}

}  // namespace varlo
