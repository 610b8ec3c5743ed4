// The lines of an editor buffer, numbered from 1. Line 0 stands before the first, and is empty.
//
// The table of lines has a gap where it was last changed, so finding a line takes constant time,
// and so does each of a run of changes that lie close together.
#pragma once

#include <string_view>
#include <utility>

#include "values/growing_array.h"

namespace varlo {

struct ed_line_t {
    bool is_marked = false;  // a global command has yet to visit it
    char l_buff[];
};

class ed_text_t {
public:
    int last() const { return table_.size() - gap_size_; }
    const char* operator[](int number) const { return number == 0 ? "" : line(number)->l_buff; }

    // False when the buffer is full.
    [[nodiscard]] bool insert(int after, std::string_view text);
    void erase(int from, int to);
    // The destination lies outside the range.
    void move(int from, int to, int after);
    // Gives all memory back.
    void clear();

    void set_mark(int number, bool is_marked);
    // Unmarks the first marked line and returns its number, or 0 when there is none.
    int take_mark();

    // How many lines the gap has passed since the last call. One change costs at most the
    // number of lines, but a change at each line of a global command can cost their square.
    size_t take_gap_moves() { return std::exchange(gap_moves_, 0); }

private:
    ed_line_t* line(int number) const {
        return table_[number <= gap_start_ ? number - 1 : number - 1 + gap_size_];
    }
    void move_gap_behind(int number);
    void link(int after, ed_line_t* added);
    ed_line_t* unlink(int number);

    growing_array_t<ed_line_t*> table_{TAG_ED, "ed: table of lines"};
    int gap_start_ = 0;
    int gap_size_ = 0;
    int known_unmarked_ = 0;  // no line up to this one is marked
    size_t bytes_ = 0;
    size_t gap_moves_ = 0;
};

}  // namespace varlo
