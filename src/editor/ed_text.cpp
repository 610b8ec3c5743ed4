#include "editor/ed_text.h"

#include <cstdlib>
#include <cstring>

namespace varlo {
namespace {

// One short command can double a buffer once for each of its lines, and anyone may be typing it.
constexpr size_t MAX_BUFFER_BYTES = 64 << 20;
constexpr size_t BYTES_AROUND_LINE = 64;

}  // namespace

void ed_text_t::move_gap_behind(int number) {
    ed_line_t** lines = table_.data();
    if (gap_size_ > 0) gap_moves_ += std::abs(number - gap_start_);
    if (gap_size_ > 0 && number < gap_start_) {
        std::copy_backward(lines + number, lines + gap_start_, lines + gap_start_ + gap_size_);
    } else if (gap_size_ > 0) {
        std::copy(lines + gap_start_ + gap_size_, lines + number + gap_size_, lines + gap_start_);
    }
    gap_start_ = number;
}

void ed_text_t::link(int after, ed_line_t* added) {
    if (gap_size_ == 0) {
        gap_start_ = table_.size();
        gap_size_ = table_.size() / 2 + 1;
        table_.extend(gap_size_);
    }
    move_gap_behind(after);
    table_[gap_start_++] = added;
    --gap_size_;
    if (after < known_unmarked_) known_unmarked_ = added->is_marked ? after : known_unmarked_ + 1;
}

ed_line_t* ed_text_t::unlink(int number) {
    move_gap_behind(number);
    ++gap_size_;
    if (number <= known_unmarked_) --known_unmarked_;
    return table_[--gap_start_];
}

bool ed_text_t::insert(int after, std::string_view text) {
    if (bytes_ + text.size() + BYTES_AROUND_LINE > MAX_BUFFER_BYTES) return false;
    bytes_ += text.size() + BYTES_AROUND_LINE;
    ed_line_t* added = allocate_record<ed_line_t>(TAG_ED, "ins: new", text.size() + 1);
    *std::copy(text.begin(), text.end(), added->l_buff) = '\0';
    link(after, added);
    return true;
}

void ed_text_t::erase(int from, int to) {
    for (int number = to; number >= from; --number) {
        ed_line_t* erased = unlink(number);
        bytes_ -= std::strlen(erased->l_buff) + BYTES_AROUND_LINE;
        debugfree(erased);
    }
}

void ed_text_t::move(int from, int to, int after) {
    growing_array_t<ed_line_t*> moved{TAG_TEMPORARY, "ed: move"};
    for (int number = to; number >= from; --number) moved.push_back(unlink(number));
    if (after > to) after -= moved.size();
    while (!moved.empty()) link(after++, moved.pop_back());
    moved.release();
}

void ed_text_t::clear() {
    erase(1, last());
    table_.release();
    gap_start_ = gap_size_ = 0;
}

void ed_text_t::set_mark(int number, bool is_marked) {
    line(number)->is_marked = is_marked;
    if (is_marked) known_unmarked_ = std::min(known_unmarked_, number - 1);
}

int ed_text_t::take_mark() {
    while (known_unmarked_ < last()) {
        ed_line_t* next = line(++known_unmarked_);
        if (!next->is_marked) continue;
        next->is_marked = false;
        return known_unmarked_;
    }
    return 0;
}

}  // namespace varlo
