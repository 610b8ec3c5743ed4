// pluralize(): English plurals, by a list of exceptions and then by the ending.
#include <algorithm>

#include "base/text.h"
#include "efuns/efunctions.h"

namespace varlo {
namespace {

// So many characters go from the end, and the suffix takes their place.
struct change_t {
    // Counted in characters of the word itself: "foot" with 3 and "eet" keeps the "f" and becomes
    // "feet".
    size_t drop;
    std::string_view suffix;
};

// The word must be written in lower case, because only the word looked up is lowered for the
// comparison. The drop must not exceed its length.
struct exception_t {
    std::string_view word;
    change_t change;
};

// These go before the rules for endings, which would turn "roof" into "rooves" and "human" into
// "humen". An empty suffix with nothing dropped leaves the word as it is.
constexpr exception_t EXCEPTIONS[] = {
    {"bonus", {0, "es"}},   {"bus", {0, "es"}},     {"child", {0, "ren"}},  {"datum", {2, "a"}},
    {"deer", {0, ""}},      {"die", {1, "ce"}},     {"do", {0, "es"}},      {"dynamo", {0, "s"}},
    {"fife", {0, "s"}},     {"fish", {0, ""}},      {"foot", {3, "eet"}},   {"forum", {2, "a"}},
    {"go", {0, "es"}},      {"goose", {4, "eese"}}, {"gum", {0, "s"}},      {"human", {0, "s"}},
    {"index", {2, "ices"}}, {"lotus", {0, "es"}},   {"louse", {4, "ice"}},  {"mackerel", {0, ""}},
    {"matrix", {1, "ces"}}, {"moose", {0, ""}},     {"mouse", {4, "ice"}},  {"ox", {0, "en"}},
    {"pants", {0, ""}},     {"remains", {0, ""}},   {"roof", {0, "s"}},     {"safe", {0, "s"}},
    {"shaman", {0, "s"}},   {"sheep", {0, ""}},     {"sniff", {0, "s"}},    {"sphinx", {1, "ges"}},
    {"staff", {2, "ves"}},  {"thief", {1, "ves"}},  {"tooth", {4, "eeth"}}, {"vax", {0, "en"}},
    {"virus", {0, "es"}},   {"was", {2, "ere"}},
};

bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

change_t change_by_ending(std::string_view word) {
    // Places before the start of the word read as a blank, so words of one letter or none need no
    // separate test and end up with a plain "s".
    const auto from_end = [&](size_t n) { return n <= word.size() ? word[word.size() - n] : ' '; };
    const char before = from_end(2);
    switch (to_lower(from_end(1))) {
        case 'e':
            // "knife" loses two letters and becomes "knives".
            if (to_lower(before) == 'f') return {2, "ves"};
            break;
        case 'f':
            // "chief" just gets an "s", while "wolf" becomes "wolves". After a double "f" both
            // letters go.
            if (to_lower(before) == 'e') break;
            return {to_lower(before) == 'f' ? 2U : 1U, "ves"};
        case 'h':
            if (is_one_of(before, "cs")) return {0, "es"};
            break;
        case 'n':
            // "woman" loses "man" and gains "men".
            if (before == 'a' && from_end(3) == 'm') return {3, "men"};
            break;
        case 'o':
            if (before != 'o') return {0, "es"};
            break;
        case 's':
            // "axis" becomes "axes" and "cactus" becomes "cacti". Of the rest, "gas" doubles its
            // "s" after the vowel, while "glass" takes only "es".
            if (before == 'i') return {2, "es"};
            if (before == 'u') return {2, "i"};
            return {0, is_one_of(before, "aeo") ? "ses" : "es"};
        case 'x': return {0, "es"};
        case 'y':
            // "city" becomes "cities", but "day" keeps its "y".
            if (!is_one_of(before, "aeiou")) return {1, "ies"};
            break;
        // "quiz" becomes "quizzes" and "waltz" becomes "waltzes".
        case 'z': return {0, is_one_of(before, "aeiou") ? "zes" : "es"};
        default: break;
    }
    return {0, "s"};
}

change_t change_for(std::string_view word) {
    for (const exception_t& exception : EXCEPTIONS) {
        if (std::ranges::equal(word, exception.word, {}, to_lower)) return exception.change;
    }
    return change_by_ending(word);
}

// The blank belongs to the article, so "apple" does not lose its first letter.
std::string_view without_article(std::string_view phrase) {
    for (const std::string_view article : {"a ", "A ", "an ", "An "}) {
        if (phrase.starts_with(article)) return phrase.substr(article.size());
    }
    return phrase;
}

// In "bag of gold" it is the bag that there are more of.
char* pluralize(std::string_view text) {
    // Without " of " the search gives npos, which min() turns into the full length, leaving the
    // tail empty.
    const size_t of = std::min(text.find(" of "), text.size());
    const std::string_view tail = text.substr(of);
    std::string_view head = without_article(text.substr(0, of));
    // Only the last word of the head changes: "a red apple of gold" becomes "red apples of gold".
    // When there is no blank, npos + 1 wraps to 0 and the whole head is the word.
    const change_t change = change_for(head.substr(head.rfind(' ') + 1));
    head.remove_suffix(change.drop);

    char* plural = int_new_string(head.size() + change.suffix.size() + tail.size(), "pluralize");
    char* end = plural;
    for (const std::string_view piece : {head, change.suffix, tail})
        end += piece.copy(end, piece.size());
    return plural;
}

}  // namespace

void f_pluralize() {
    const auto args = efun_arguments();
    const std::string_view text = args[0].u.string;
    // An empty text gives the number 0, not an empty string.
    efun_return(args, text.empty() ? const0 : malloced_string_cell(pluralize(text)));
}

}  // namespace varlo
