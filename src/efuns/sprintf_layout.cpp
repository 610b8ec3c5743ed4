/*
 * Builds the printed text in one growing buffer and lays out justified fields, wrapped columns and
 * tables in it. A column or table prints its first line at once, and what is left waits as a block
 * that remembers its place in the text and on the line. When the format reaches a newline or its
 * end, end_line() prints the waiting blocks side by side, line after line, until none is left.
 * Blocks stay in the order in which they began, since each line is written from left to right.
 * release() gives up the buffer and any blocks that an error left behind.
 */
#include "efuns/sprintf_layout.h"

#include "base/errors.h"

namespace varlo {
namespace {

// Takes the place of the text offset in a table column that has no more entries to print.
constexpr int USED_UP = -1;
constexpr size_t NOWHERE = std::string_view::npos;

bool follows_newline(std::string_view text, size_t position) {
    return position > 0 && text[position - 1] == '\n';
}

// How much of the text fits on a line, which ends before a word rather than in it.
size_t length_of_line(std::string_view text, size_t position, size_t width) {
    // One character more than fits is looked at, so that a word ending exactly at the width stays
    // whole: "red fox" at width 3 breaks after "red".
    const std::string_view window = text.substr(position, width + 1);
    const size_t length = std::min(window.find('\n'), window.size());
    if (length <= width) return length;
    // "big house" at width 5 breaks at the blank after "big". A word longer than the line has no
    // blank to break at and is cut at the width.
    const size_t blank = window.rfind(' ');
    // A blank that begins a line of the text is not skipped, so a break there would never get on.
    return blank == NOWHERE || (blank == 0 && follows_newline(text, position)) ? width : blank;
}

struct entries_t {
    int count = 0;
    int longest = 0;
};

// A newline at the end begins no further entry, so "a\nbcd\n" has 2 entries with a longest of 3.
// An empty text counts as one entry, which keeps the row count of a table above zero.
entries_t measure_entries(std::string_view text) {
    entries_t entries;
    for (size_t start = 0; start < text.size() || entries.count == 0; ++entries.count) {
        const size_t end = std::min(text.find('\n', start), text.size());
        entries.longest = std::max(entries.longest, static_cast<int>(end - start));
        start = end + 1;
    }
    return entries;
}

}  // namespace

void page_t::sprintf_error(const char* message) const {
    error("(s)printf(): %s (arg: %d)\n", message, cur_arg);
}

// Without a newline rfind() gives npos, and adding 1 wraps to 0, so the whole length counts. After
// "ab\ncde" the position is 3.
int page_t::get_curpos() const {
    return out_.real_size - static_cast<int>(out_.text().rfind('\n') + 1);
}

// Lengthens the text by this many characters for the caller to fill in. If the buffer cannot grow
// that far, an error is raised and nothing is written.
char* page_t::claim(size_t count) {
    if (static_cast<size_t>(outbuf_extend(&out_, count)) < count)
        sprintf_error("BUFF_SIZE overflowed...");
    // Read only after the buffer has been extended, since growing may move it.
    char* room = out_.buffer + out_.real_size;
    out_.real_size += static_cast<int>(count);
    room[count] = '\0';
    return room;
}

void page_t::add_nstr(std::string_view text) {
    if (!text.empty()) text.copy(claim(text.size()), text.size());
}

// Repeats the padding from its first character until the count is reached: "ab" for 5 places gives
// "ababa". A count of zero or less adds nothing, which callers rely on.
void page_t::add_pad(std::string_view pad, int count) {
    if (count <= 0) return;
    if (pad.empty()) pad = " ";
    size_t next = 0;
    for (char& c : std::span(claim(count), count)) {
        // The backslash itself is not printed. read_pad() makes sure that a character follows it.
        if (pad[next] == '\\') ++next;
        c = pad[next++];
        if (next == pad.size()) next = 0;
    }
}

void page_t::add_justified(std::string_view text, const field_t& field, bool trailing) {
    // A text wider than the field is printed in full, with no padding.
    const int spare = std::max(0, field.width - static_cast<int>(text.size()));
    int before = field.left ? 0 : spare;
    // An odd place goes to the left, or to the right if "-" is given too. With 5 to spare, 3 come
    // before the text, or 2 with "-".
    if (field.centre) before = field.left ? spare / 2 : spare - spare / 2;
    add_pad(field.pad, before);
    add_nstr(text);
    if (trailing) add_pad(field.pad, spare - before);
}

page_t::block_t& page_t::add_block(const svalue_t& string, const field_t& field) {
    // The current position is noted before anything of the block is printed, so that its later
    // lines can begin at the same place.
    return blocks_.push_back({copy_of(string), string.u.string, field, get_curpos()});
}

// Shifts the later blocks down by one, so they keep their order from left to right, but their
// indexes change.
void page_t::remove_block(int index) {
    int_free_svalue(&blocks_[index].string, "sprintf");
    if (blocks_[index].tab) debugfree(blocks_[index].tab);
    std::shift_left(blocks_.begin() + index, blocks_.end(), 1);
    blocks_.pop_back();
}

void page_t::begin_column(const svalue_t& string, const field_t& field, bool trailing,
                          bool ends_format) {
    block_t& column = add_block(string, field);
    // For a column the precision is the length at which lines are broken, and it cannot exceed the
    // width.
    if (field.precision == 0 || field.precision > field.width) column.field.precision = field.width;
    const Progress progress = add_column(column, trailing);
    // The new block is the last one, so this removes just the column that has finished on its
    // first line.
    if (progress != Progress::unfinished) remove_block(blocks_.size() - 1);
    // The newline that ended the text was stepped over, not printed, so it is made up for here
    // when nothing follows in the format.
    if (progress == Progress::finished_at_newline && ends_format) add_nstr("\n");
}

page_t::Progress page_t::add_column(block_t& column, bool trailing) {
    const size_t length = length_of_line(column.text, column.position, column.field.precision);
    add_justified(column.text.substr(column.position, length), column.field, trailing);
    column.position += length;
    const bool at_newline = column.text.substr(column.position).starts_with('\n');
    // Steps over one newline, if there is one. A blank at which the line was broken stays for
    // continue_block() to skip.
    column.position += at_newline;
    if (column.position < column.text.size()) return Progress::unfinished;
    return at_newline ? Progress::finished_at_newline : Progress::finished;
}

void page_t::begin_table(const svalue_t& string, const field_t& field) {
    block_t& table = add_block(string, field);
    divide_table(table);
    if (add_table(table, false) != Progress::unfinished) remove_block(blocks_.size() - 1);
}

// Chooses the number of columns, unless the precision gives it, and fills them from top to bottom.
void page_t::divide_table(block_t& table) {
    const auto [count, longest] = measure_entries(table.text);
    const int width = table.field.width;
    const bool is_given = table.field.precision > 0;
    // Each column gets room for the longest entry and two more characters, and there is at least
    // one column even if that does not fit.
    int columns = is_given ? table.field.precision : std::max(1, width / (longest + 2));
    // The division rounds up, so the last row may be only partly filled.
    const int rows = (count - 1) / columns + 1;
    // Filling from top to bottom can leave whole columns empty, and those are taken away. For 5
    // entries in 4 columns there are 2 rows, and (4 - 1) / 2 = 1 column goes, leaving 3 with 2, 2
    // and 1 entries.
    if (!is_given && count > columns && count % columns != 0)
        columns -= (columns - count % columns) / rows;

    table.field.width = width / columns;
    table.nocols = std::min(columns, count);
    table.remainder = width - table.nocols * table.field.width;
    // The one record more than there are columns marks where the last column ends.
    table.tab = allocate_items<tab_data_t>(table.nocols + 1, TAG_TEMPORARY, "sprintf: table");

    // A column that the text does not reach begins past its end, and has one empty entry.
    const int size = static_cast<int>(table.text.size());
    int start = 0;
    for (tab_data_t& column : std::span(table.tab, table.nocols + 1)) {
        column = {start, start};
        if (start > size) {
            ++start;
            continue;
        }
        for (int row = 0; row < rows && start <= size; ++row) {
            // Moves past the newline of the entry, or to one past the text if it has none, so that
            // a column's end lies one beyond its last entry either way.
            start = static_cast<int>(std::min<size_t>(table.text.find('\n', start), size)) + 1;
        }
    }
    // A single column takes the whole text, including a newline at its end.
    if (table.nocols == 1) table.tab[1].start = size + 1;
}

page_t::Progress page_t::add_table(block_t& table, bool trailing) {
    const field_t& cell = table.field;
    // Finished columns at the right are passed over. The loop stops at one with entries left,
    // because a table is kept only while it has such a column.
    int in_use = table.nocols;
    while (table.tab[in_use - 1].cur == USED_UP) --in_use;

    bool has_more = false;
    for (int i = 0; i < in_use; ++i) {
        int& cur = table.tab[i].cur;
        std::string_view entry;
        if (cur != USED_UP) {
            // What remains of this column, without the newline before the next one. It can be zero
            // or less, and then the entry is empty.
            const int left = table.tab[i + 1].start - cur - 1;
            if (left > 0) entry = table.text.substr(cur, left);
            entry = entry.substr(0, entry.find('\n'));
            // An empty entry at the foot of a column is not printed.
            const int length = static_cast<int>(entry.size());
            // For "a\nb" in one column, 3 characters are left at first and "a" has 1, so the
            // offset moves to 2. Then 1 is left, "b" fills it, and the column is used up.
            cur = length >= left - 1 ? USED_UP : cur + length + 1;
            has_more |= cur != USED_UP;
        }
        // An entry too long for its cell is cut. A used-up column with others to its right still
        // prints an empty cell, to keep those in place.
        add_justified(entry.substr(0, cell.width), cell,
                      trailing || !cell.pad.empty() || i < table.nocols - 1);
    }
    // With padding of its own the table is filled to its full width, including the finished
    // columns and what the division of the width left over.
    if (!cell.pad.empty()) {
        for (int i = in_use; i < table.nocols; ++i) add_pad(cell.pad, cell.width);
        add_pad(cell.pad, table.remainder);
    }
    return has_more ? Progress::unfinished : Progress::finished;
}

page_t::Progress page_t::continue_block(block_t& block, bool trailing) {
    // Blanks lead up to the place where the block began. If the line is already past it, nothing
    // is added.
    add_pad({}, block.start - get_curpos());
    if (block.tab) return add_table(block, trailing);
    // Blanks are skipped only after a break within a line. Those after a newline are the text's
    // own indentation and stay.
    if (!follows_newline(block.text, block.position)) {
        block.position =
            std::min(block.text.find_first_not_of(' ', block.position), block.text.size());
    }
    return add_column(block, trailing);
}

void page_t::end_line(bool newline) {
    // Waiting blocks need a new line to go on, even if the format has ended without a newline.
    if (newline || !blocks_.empty()) add_nstr("\n");
    Progress last_column = Progress::finished;
    while (!blocks_.empty()) {
        for (int i = 0; i < blocks_.size();) {
            const Progress progress = continue_block(blocks_[i], i + 1 < blocks_.size());
            if (!blocks_[i].tab) last_column = progress;
            if (progress == Progress::unfinished) {
                // The index moves on only if the block stays, since removing it brings the next
                // one to the same index.
                ++i;
            } else {
                remove_block(i);
            }
        }
        // After the last line of the blocks, a newline follows only if the format has one here.
        if (newline || !blocks_.empty()) add_nstr("\n");
    }
    // Prints the newline that the last column to be continued had at the end of its text and that
    // add_column() stepped over.
    if (last_column == Progress::finished_at_newline) add_nstr("\n");
}

// Removing from the end means that no other blocks have to be shifted.
void page_t::release() {
    while (!blocks_.empty()) remove_block(blocks_.size() - 1);
    blocks_.release();
    outbuf_release(&out_);
}

}  // namespace varlo
