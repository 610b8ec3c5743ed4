// regexp() and reg_assoc(): selecting and cutting texts by regular expressions.
#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/growing_array.h"
#include "values/regexp.h"

namespace varlo {
namespace {

constexpr int WITH_POSITIONS = 1;
constexpr int SELECT_MISMATCHES = 2;

// Hands over a compiled pattern that the caller must release with debugfree(). A pattern that does
// not compile raises an LPC error instead, so callers need no null check. The message goes through
// "%s" because it may hold percent signs of its own.
regexp* compile_or_raise(const char* pattern) {
    regexp_user = REGEXP_EFUN;
    regexp* compiled = regcomp(pattern, false);
    if (!compiled) error("%s", regexp_error);
    return compiled;
}

bool match_single_regexp(const char* text, const char* pattern) {
    regexp* compiled = compile_or_raise(pattern);
    const bool found = regexec(compiled, text);
    debugfree(compiled);
    return found;
}

// Notes the indexes of the wanted texts first and builds the result afterwards, when its exact
// size is known. With the pattern "a" and flags 1, the texts "ab", "cd" and "ae" select the
// indexes 0 and 2, and the result is "ab", 1, "ae", 3.
array_t* match_regexp(const array_t* texts, const char* pattern, int flags) {
    // The pattern is not compiled in this case, so even a malformed one raises no error here.
    if (texts->size == 0) return &the_null_array;
    growing_array_t<int> selected{TAG_TEMPORARY, "match_regexp: res"};
    cleanup_t release{[&] { selected.release(); }};
    // Registered before the pattern is compiled, since a bad pattern raises an error while the
    // list already exists. The pop_stack() at the end takes the handler off again.
    push_error_handler(release);

    regexp* compiled = compile_or_raise(pattern);
    const bool wanted = !(flags & SELECT_MISMATCHES);
    for (int i = 0; i < texts->size; ++i) {
        const svalue_t& text = texts->item[i];
        // An item that is not a string is left out in both modes, so asking for mismatches does
        // not bring it in.
        if (text.type == T_STRING && regexec(compiled, text.u.string) == wanted)
            selected.push_back(i);
    }
    debugfree(compiled);

    // The count is widened before it is doubled, so the product cannot overflow an int on its way
    // to the allocation.
    array_t* result =
        allocate_empty_array(int64_t{selected.size()} * (flags & WITH_POSITIONS ? 2 : 1));
    svalue_t* to = result->item;
    for (const int i : selected) {
        *to++ = copy_of(texts->item[i]);
        // Positions count from 1, not from 0 as the indexes do.
        if (flags & WITH_POSITIONS) *to++ = number_cell(i + 1);
    }
    pop_stack();
    return result;
}

// Both pointers lead into the text being searched, so a match is of use only while that text stays
// in place. The index serves for the pattern and for its token alike.
struct reg_match {
    int tok_i = 0;
    const char* begin = nullptr;  // null for no match
    const char* end = nullptr;
};

// One of reg_assoc()'s patterns, with the match that its last search found further on.
struct scanner_t {
    regexp* compiled;
    // A null begin means that nothing further on matches, and the pattern is then not searched for
    // in full again. A begin at or before the current position is out of date.
    reg_match ahead;

    // As a search that takes this position for the start of the text. That makes a difference only
    // to a match that begins right here, so one that lies further on need not be looked for again.
    reg_match first_match_from(const char* position) {
        // A match that begins exactly at the position is looked up again too, because the position
        // now counts as the start of the text.
        if (ahead.begin && ahead.begin <= position) {
            regexec(compiled, position);
            ahead = last_match();
        } else if (compiled->looks_back && regexec_at_start(compiled, position)) {
            // The match further on stays stored in this case, as it may still be wanted at a later
            // position.
            return last_match();
        }
        return ahead;
    }

    reg_match last_match() const { return {ahead.tok_i, compiled->startp[0], compiled->endp[0]}; }
};

// The leftmost match wins, and among matches that begin at the same place the one whose pattern
// comes first, since a later one has to begin strictly earlier to replace it.
reg_match earliest_match(std::span<scanner_t> scanners, const char* position) {
    reg_match earliest;
    for (scanner_t& scanner : scanners) {
        const reg_match match = scanner.first_match_from(position);
        if (match.begin && (!earliest.begin || match.begin < earliest.begin)) earliest = match;
        // Nothing can begin before the position, so the other patterns need no search. Their
        // stored matches may fall behind, which their next call notices.
        if (earliest.begin == position) break;
    }
    return earliest;
}

// Collects matches from left to right without overlap. An empty text gives none, even for a
// pattern that matches the empty string.
void find_matches(std::span<scanner_t> scanners, const char* position,
                  growing_array_t<reg_match>* matches) {
    while (*position != '\0') {
        const reg_match match = earliest_match(scanners, position);
        if (!match.begin) return;
        matches->push_back(match);
        // Tested while collecting, so a result that would be too large raises its error before the
        // arrays are allocated.
        check_array_size(2 * int64_t{matches->size()} + 1);
        // Besides saving a search, this keeps the step below from passing the terminator after an
        // empty match at the very end.
        if (*match.end == '\0') return;
        // An empty match moves on by one character, or the same place would match forever. That
        // character falls into the next piece between matches: "x*" cuts "ab" into "", "", "a",
        // "", "b".
        position = match.end == match.begin ? match.end + 1 : match.end;
    }
}

// The pieces and their tokens. The texts between the matches stand at the even places.
array_t* cut_at_matches(std::string_view text, std::span<const reg_match> matches,
                        const array_t* tokens, const svalue_t& otherwise) {
    // Each match brings itself and the text before it, and one last piece follows. Cutting "a1b"
    // at the digit gives 3 pieces: "a", "1" and "b".
    const int size = 2 * static_cast<int>(matches.size()) + 1;
    array_t* pieces = int_allocate_empty_array(size);
    array_t* kinds = int_allocate_empty_array(size);
    int filled = 0;
    const char* done = text.data();
    // Each piece starts where the one before it ended, so the pieces joined together give the text
    // again. Both arrays are filled in step.
    const auto add_piece = [&](const char* end, const svalue_t& token) {
        pieces->item[filled] =
            malloced_string_cell(new_string_from({done, end}, "reg_assoc : sv1"));
        kinds->item[filled++] = copy_of(token);
        done = end;
    };
    for (const reg_match& match : matches) {
        add_piece(match.begin, otherwise);
        add_piece(match.end, tokens->item[match.tok_i]);
    }
    add_piece(text.data() + text.size(), otherwise);

    array_t* result = int_allocate_empty_array(2);
    result->item[0] = array_cell(pieces);
    result->item[1] = array_cell(kinds);
    return result;
}

array_t* reg_assoc(std::string_view text, const array_t* patterns, const array_t* tokens,
                   const svalue_t& otherwise) {
    if (patterns->size != tokens->size) error("Pattern and token array sizes must be identical.\n");
    for (const svalue_t& pattern : patterns->items()) {
        if (pattern.type != T_STRING) error("Non-string found in pattern array.\n");
    }
    growing_array_t<scanner_t> scanners{TAG_TEMPORARY, "reg_assoc : rgpp"};
    growing_array_t<reg_match> matches{TAG_TEMPORARY, "reg_assoc : rmp"};
    cleanup_t release{[&] {
        for (const scanner_t& scanner : scanners) debugfree(scanner.compiled);
        scanners.release();
        matches.release();
    }};
    // Must precede the compiling: if the third pattern is bad, the first two are released through
    // this handler.
    push_error_handler(release);

    for (int i = 0; i < patterns->size; ++i) {
        // A match that the scan has reached already makes the first search happen.
        scanners.push_back(
            {compile_or_raise(patterns->item[i].u.string), {i, text.data(), text.data()}});
    }
    find_matches(scanners.items(), text.data(), &matches);
    array_t* result = cut_at_matches(text, matches.items(), tokens, otherwise);
    pop_stack();
    return result;
}

}  // namespace

void f_regexp() {
    const auto args = efun_arguments();
    const char* pattern = args[1].u.string;
    if (args[0].type == T_ARRAY) {
        return efun_return(
            args, array_cell(match_regexp(args[0].u.arr, pattern, optional_number(args, 2))));
    }
    // Only the array form has flags. A single text yields just 1 or 0.
    if (args.size() > 2) error("3rd argument illegal for regexp(string, string)\n");
    efun_return(args, number_cell(match_single_regexp(args[0].u.string, pattern)));
}

void f_reg_assoc() {
    const auto args = efun_arguments();
    const svalue_t& otherwise = args.size() > 3 ? args[3] : const0;
    efun_return(
        args, array_cell(reg_assoc(svalue_text(args[0]), args[1].u.arr, args[2].u.arr, otherwise)));
}

}  // namespace varlo
