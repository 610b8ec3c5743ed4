// Texts cut into arrays, and arrays joined into texts.
#include <algorithm>

#include "base/errors.h"
#include "values/array.h"

namespace varlo {
namespace {

// An imploded string may pass the configured maximum length, but not this.
constexpr size_t MAX_IMPLODED_LENGTH = size_t{1} << 30;

svalue_t piece_cell(std::string_view text, const char* description) {
    return malloced_string_cell(new_string_from(text, description));
}

// Capping the size here keeps a long text from raising. The caller must cope with fewer cells than
// pieces, and fill each cell it gets.
array_t* allocate_at_most(size_t size) {
    return allocate_empty_array(std::min<int64_t>(static_cast<int64_t>(size), max_array_size));
}

array_t* explode_into_characters(std::string_view text) {
    array_t* pieces = allocate_at_most(text.size());
    for (int i = 0; i < pieces->size; ++i) {
        pieces->item[i] = piece_cell(text.substr(i, 1), "explode_string: tmp");
    }
    return pieces;
}

size_t find_delimiter(std::string_view text, std::string_view delimiter) {
    return delimiter.size() == 1 ? text.find(delimiter[0]) : text.find(delimiter);
}

struct census_t {
    size_t delimiters;
    bool has_tail;  // there is text behind the last of them
};

// Matches do not overlap. With "," the text "a,b," gives 2 and no tail, while "a,b" gives 1 and a
// tail.
census_t count_delimiters(std::string_view text, std::string_view delimiter) {
    size_t count = 0;
    for (size_t at = 0; (at = find_delimiter(text, delimiter)) != text.npos; ++count) {
        text.remove_prefix(at + delimiter.size());
    }
    return {count, !text.empty()};
}

}  // namespace

// Only one leading delimiter is dropped, so ",,a" cut at "," gives "" and "a". One at the end adds
// no empty piece: "a,b," gives "a" and "b".
array_t* explode_string(std::string_view text, std::string_view delimiter) {
    if (delimiter.empty()) return explode_into_characters(text);
    if (text.starts_with(delimiter)) text.remove_prefix(delimiter.size());

    const auto [delimiters, has_tail] = count_delimiters(text, delimiter);
    array_t* pieces = allocate_at_most(delimiters + has_tail);
    // At the array limit the last piece takes all the rest, unless a single character ends the
    // text.
    const bool one_character = delimiter.size() == 1;
    // With a maximum of 3, "a,b,c,d" closes two pieces and leaves "c,d" for the last cell, while
    // "a,b,c," may close all three.
    const int limit = one_character && !has_tail ? max_array_size : max_array_size - 1;
    const int64_t closed = std::min<int64_t>(static_cast<int64_t>(delimiters), limit);

    int filled = 0;
    while (filled < closed) {
        // The search cannot fail, because closed is at most the number of delimiters counted in
        // this same text.
        const size_t length = find_delimiter(text, delimiter);
        pieces->item[filled++] = piece_cell(text.substr(0, length), "explode_string: buff");
        text.remove_prefix(length + delimiter.size());
    }
    // A cell is left over when the text has a tail or the limit stopped the loop early.
    if (filled < pieces->size) {
        pieces->item[filled] = piece_cell(text, one_character ? "explode_string: last, len == 1"
                                                              : "explode_string: last, len != 1");
    }
    return pieces;
}

// The first pass measures and the second copies, so both must skip the same items. Items that are
// not strings leave no gap: "a", 1, "b" joined by ", " gives "a, b", of length 1 + 2 + 1.
char* implode_string(const array_t* array, std::string_view delimiter) {
    size_t length = 0;
    size_t gap = 0;
    for (const svalue_t& item : array->items()) {
        if (item.type != T_STRING) continue;
        length += gap + svalue_text(item).size();
        gap = delimiter.size();
    }
    // Tested before the allocation, so raising leaves no string behind.
    if (length > MAX_IMPLODED_LENGTH) error("Maximum string length exceeded in concatenation.\n");

    char* joined = int_new_string(length, "implode_string");
    char* end = joined;
    gap = 0;
    for (const svalue_t& item : array->items()) {
        if (item.type != T_STRING) continue;
        // The gap is 0 until a string has been written, so no delimiter comes first.
        end += delimiter.copy(end, gap);
        end += svalue_text(item).copy(end, std::string_view::npos);
        gap = delimiter.size();
    }
    return joined;
}

}  // namespace varlo
