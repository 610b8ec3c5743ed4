// Searching, splitting and changing strings.
#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/buffer.h"

namespace varlo {
namespace {

constexpr size_t NOT_FOUND = std::string_view::npos;

// Unlike string_view::find(), this takes linear time whatever the pattern.
size_t find_text(std::string_view text, std::string_view pattern, size_t from = 0) {
    // A single character needs no general search. An empty pattern must not come here: it would be
    // found at once, and a loop over the matches would not advance.
    if (pattern.size() == 1) return text.find(pattern[0], from);
    // from may equal the length of the text but not exceed it, or the subtraction would wrap round
    // to a huge length.
    const void* found =
        memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
    return found ? static_cast<const char*>(found) - text.data() : NOT_FOUND;
}

// Converts the first count characters. The string is copied only if one of them changes.
void convert_case(svalue_t* string, size_t count, char (*convert)(char)) {
    // substr() cuts the count to the length of the string, so NOT_FOUND, the largest size_t,
    // stands for all of it. An empty string has nothing to change and returns at the next line.
    const std::string_view text = svalue_text(*string).substr(0, count);
    if (std::ranges::all_of(text, [&](char c) { return convert(c) == c; })) return;
    // The string may have moved to a copy of its own, so text may be out of date from here on; the
    // length below is read from the cell again.
    char* changed = unlink_string_svalue(string);
    std::transform(changed, changed + std::min(count, svalue_text(*string).size()), changed,
                   convert);
}

// The occurrences of a pattern with the numbers from first to last. They do not overlap.
struct occurrences_t {
    std::string_view text;
    std::string_view pattern;
    // Numbers count from 1, so a first of 0 selects the same as 1.
    int first = 0;
    int last = 0;

    template <class Visit>
    void for_each(Visit visit) const {
        size_t at = 0;
        // The counter is wider than last, so it can pass even the largest int and end the loop.
        for (int64_t number = 1; number <= last; ++number) {
            at = find_text(text, pattern, at);
            if (at == NOT_FOUND) return;
            if (number >= first) visit(at);
            // Going on behind the match keeps matches apart: "aa" is found in "aaaa" at 0 and 2,
            // not at 1. Skipped matches advance in the same way.
            at += pattern.size();
        }
    }
};

occurrences_t occurrences_to_replace(std::span<const svalue_t> args) {
    if (args.size() > 5) error("Too many args to replace_string.\n");
    for (int i = 3; i < std::ssize(args); ++i) {
        if (args[i].type != T_NUMBER) bad_argument(&args[i], T_NUMBER, i + 1, EFUN_replace_string);
    }
    occurrences_t chosen{svalue_text(args[0]), svalue_text(args[1])};
    // With four arguments the fourth is the last occurrence to replace; with five, the fourth and
    // fifth are the first and the last. So 2 replaces the first two, and 2, 3 the second and
    // third.
    if (args.size() == 5) chosen.first = args[3].u.number;
    if (args.size() > 3) chosen.last = args.back().u.number;
    // 0 means all of them. No string holds more matches of a pattern than it has characters, so
    // the length limit serves as the count.
    if (chosen.last == 0) chosen.last = max_string_length;
    return chosen;
}

// Returns the end of what was written, so that calls can be nested. The caller provides the room.
char* append(char* to, std::string_view text) {
    return std::copy(text.begin(), text.end(), to);
}

}  // namespace

void f_lower_case() {
    convert_case(sp, NOT_FOUND, to_lower);
}

void f_upper_case() {
    convert_case(sp, NOT_FOUND, to_upper);
}

void f_capitalize() {
    convert_case(sp, 1, to_upper);
}

void f_strcmp() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(std::strcmp(args[0].u.string, args[1].u.string)));
}

void f_crc32() {
    const auto args = efun_arguments();
    const std::string_view bytes =
        args[0].type == T_STRING ? svalue_text(args[0]) : args[0].u.buf->bytes();
    efun_return(args, number_cell(static_cast<int>(compute_crc32(bytes))));
}

void f_explode() {
    const auto args = efun_arguments();
    efun_return(args, array_cell(explode_string(svalue_text(args[0]), svalue_text(args[1]))));
}

void f_strsrch() {
    const auto args = efun_arguments();
    const bool is_character = args[1].type == T_NUMBER;
    // A character code becomes a string of length one, and the array has to live as long as
    // pattern, which points into it. Code 0 gives an empty pattern, and so the result -1.
    const char character[2] = {is_character ? static_cast<char>(args[1].u.number) : '\0'};
    const std::string_view text = svalue_text(args[0]);
    const std::string_view pattern = is_character ? character : svalue_text(args[1]);

    size_t found = NOT_FOUND;
    // A third argument other than 0 asks for the last occurrence instead of the first.
    if (!pattern.empty()) found = args[2].u.number ? text.rfind(pattern) : find_text(text, pattern);
    efun_return(args, number_cell(found == NOT_FOUND ? -1 : static_cast<int>(found)));
}

void f_replace_string() {
    const auto args = efun_arguments();
    const occurrences_t chosen = occurrences_to_replace(args);
    const std::string_view replacement = svalue_text(args[2]);
    // Nothing can be replaced, so the first argument itself stays behind as the result.
    if (chosen.pattern.empty() || chosen.last < chosen.first) return pop_down_to(args.data());

    int64_t count = 0;
    // A first pass only counts, so that the result can be allocated once in its exact size. The
    // second pass must visit the same occurrences, or the size would be wrong.
    chosen.for_each([&](size_t) { ++count; });
    const int64_t growth = std::ssize(replacement) - std::ssize(chosen.pattern);
    // Growth may be negative. Replacing "-" by "--" in "a-b-c" gives 5 + 2 * 1 = 7 characters.
    const int64_t size = std::ssize(chosen.text) + count * growth;
    // A result that would grow too long is given up altogether, and the efun returns 0.
    if (growth > 0 && size >= max_string_length) return efun_return(args, const0u);
    if (count == 0) return pop_down_to(args.data());

    char* result = int_new_string(size, "f_replace_string");
    char* end = result;
    size_t copied = 0;
    chosen.for_each([&](size_t at) {
        end = append(append(end, chosen.text.substr(copied, at - copied)), replacement);
        // Everything before copied is already in the result, either as it was or replaced. The
        // last piece, behind the final match, follows after the loop.
        copied = at + chosen.pattern.size();
    });
    append(end, chosen.text.substr(copied));
    efun_return(args, malloced_string_cell(result));
}

void f_repeat_string() {
    const auto args = efun_arguments();
    const std::string_view text = svalue_text(args[0]);
    if (args[1].u.number < 1 || text.empty()) return efun_return(args, constant_string_cell(""));
    // The count is cut so that only whole copies fit: a limit of 10 would allow three copies of a
    // string of 3. The test above also keeps the divisor from being 0.
    const size_t count = std::min<size_t>(args[1].u.number, max_string_length / text.size());
    // A single copy is the argument itself, which is left on the stack.
    if (count == 1) return pop_down_to(args.data());

    char* result = int_new_string(count * text.size(), "f_repeat_string");
    for (size_t i = 0; i < count; ++i) append(result + i * text.size(), text);
    efun_return(args, malloced_string_cell(result));
}

}  // namespace varlo
