/*
 * Reads English number words and forms the plurals of names. number_of_word() tries the tens
 * first, alone or with a unit joined on, then the words for 1 to 19, and a negative result marks
 * an ordinal. parse_to_plural() splits a name at its spaces, picks the nouns by where "of" stands,
 * and changes only their endings. The tables are constant, so nothing is kept between calls.
 */
#include "efuns/command_words.h"

#include <algorithm>

#include "values/array.h"
#include "values/outbuffer.h"

namespace varlo {
namespace {

// From 1 up.
constexpr std::string_view SMALL_CARDINALS[] = {
    "one",     "two",     "three",     "four",     "five",    "six",      "seven",
    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen", "fourteen",
    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::string_view SMALL_ORDINALS[] = {
    "first",     "second",    "third",       "fourth",     "fifth",     "sixth",      "seventh",
    "eighth",    "ninth",     "tenth",       "eleventh",   "twelfth",   "thirteenth", "fourteenth",
    "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth"};

// The cardinal also serves as the prefix of joined words such as "twentyone".
struct tens_t {
    int value;
    std::string_view cardinal;
    std::string_view ordinal;
};

constexpr tens_t TENS[] = {{20, "twenty", "twentieth"}, {30, "thirty", "thirtieth"},
                           {40, "forty", "fortieth"},   {50, "fifty", "fiftieth"},
                           {60, "sixty", "sixtieth"},   {70, "seventy", "seventieth"},
                           {80, "eighty", "eightieth"}, {90, "ninety", "ninetieth"}};

// The value, added to base, of a word for 1 to highest.
std::optional<int> small_number(std::string_view word, int base, int highest) {
    // The word for n is at n - 1, so highest must not exceed the 19 entries of the tables.
    for (int n = 1; n <= highest; ++n) {
        if (word == SMALL_CARDINALS[n - 1]) return base + n;
        // With base 20, "three" gives 23 and "third" gives -23.
        if (word == SMALL_ORDINALS[n - 1]) return -(base + n);
    }
    return std::nullopt;
}

// A word outside these lengths is its own plural.
constexpr size_t SHORTEST_INFLECTED = 3;
constexpr size_t LONGEST_INFLECTED = 91;

// A change to the end of a word: singular is cut off and plural is put in its place.
struct plural_t {
    std::string_view singular;
    std::string_view plural;
};

// The first that fits counts.
constexpr plural_t ENDINGS[] = {{"fe", "ves"}, {"f", "ves"},  {"sh", "shes"},   {"ch", "ches"},
                                {"s", "ses"},  {"x", "xes"},  {"quy", "quies"}, {"ay", "ays"},
                                {"ey", "eys"}, {"iy", "iys"}, {"oy", "oys"},    {"uy", "uys"},
                                {"y", "ies"}};

// None of these ends in one of ENDINGS, which are tried first. A word that did would never be
// looked up here.
constexpr plural_t IRREGULAR_WORDS[] = {
    {"tooth", "teeth"}, {"foot", "feet"},  {"man", "men"},        {"woman", "women"},
    {"sheep", "sheep"}, {"deer", "deer"},  {"child", "children"}, {"goose", "geese"},
    {"mouse", "mice"},  {"moose", "moose"}};

// The end of the word that changes, and what it becomes.
plural_t inflection_of(std::string_view word) {
    // Nothing is cut and nothing added, so the word stays as it is.
    if (word.size() < SHORTEST_INFLECTED || word.size() > LONGEST_INFLECTED) return {"", ""};
    for (const plural_t& ending : ENDINGS) {
        // Order matters: "day" must meet "ay" before "y" to become "days", while "lady" gets as
        // far as "y" and becomes "ladies".
        if (word.ends_with(ending.singular)) return ending;
    }
    for (const plural_t& irregular : IRREGULAR_WORDS) {
        if (word == irregular.singular) return irregular;
    }
    return {"", "s"};
}

void parse_one_plural(outbuffer_t* out, std::string_view word) {
    const plural_t change = inflection_of(word);
    // "knife" loses "fe" and gets "ves". The suffix is never longer than the word, because it was
    // matched against it.
    word.remove_suffix(change.singular.size());
    outbuf_add(out, word);
    outbuf_add(out, change.plural);
}

bool is_of(const svalue_t& word) {
    return svalue_text(word) == "of";
}

}  // namespace

std::optional<int> number_of_word(std::string_view word) {
    for (const tens_t& tens : TENS) {
        if (word == tens.cardinal) return tens.value;
        if (word == tens.ordinal) return -tens.value;
        if (word.starts_with(tens.cardinal)) {
            // The search ends here even if the rest is no unit: "twentyone" gives 21, but
            // "twentyten" gives nothing, as only 1 to 9 may follow.
            return small_number(word.substr(tens.cardinal.size()), tens.value, 9);
        }
    }
    return small_number(word, 0, std::size(SMALL_CARDINALS));
}

svalue_t parse_to_plural(std::string_view name) {
    array_t* words = explode_string(name, " ");
    const bool has_of = std::ranges::any_of(words->items(), is_of);
    outbuffer_t out;
    for (int i = 0; i < words->size; ++i) {
        if (i > 0) outbuf_addchar(&out, ' ');
        // In "bag of gold", "bag" is a noun because "of" follows, and "gold" is not, because the
        // name has an "of". In "red ball" only the last word counts.
        const bool is_noun = i + 1 < words->size ? is_of(words->item[i + 1]) : !has_of;
        (is_noun ? parse_one_plural : outbuf_add)(&out, svalue_text(words->item[i]));
    }
    free_array(words);
    return outbuf_take(&out);
}

}  // namespace varlo
