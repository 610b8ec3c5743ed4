/*
 * Finds out whether command words name a given object, by its ids, plural ids and adjectives.
 * candidates_t::push() puts the objects and a table of answers on the stack and asks the master
 * for the names that fit everything. load_lpc_info() then asks one object through LPC calls and
 * stores its lists, and match_object() searches only what is stored, so loading must come first. A
 * search tries each place that adjectives can lead to, and then checks the words before the id
 * that it found there.
 */
#include "efuns/object_phrases.h"

#include <algorithm>

#include "driver/master.h"
#include "driver/queries.h"
#include "efuns/command_words.h"
#include "values/stack.h"

namespace varlo {
namespace {

constexpr const char* IDS_APPLY = "parse_command_id_list";
constexpr const char* PLURAL_IDS_APPLY = "parse_command_plural_id_list";
constexpr const char* ADJECTIVES_APPLY = "parse_command_adjective_id_list";

// What is known of an entry. Each list is 0 until it is asked for, and then an array or else 1.
//
// The two positions enclose a run of adjectives that leads to no id. A %s tries every word in turn,
// and without them a long run would be searched to its end again from each of its words.
enum { IDS, PLURAL_IDS, ADJECTIVES, DEAD_END_START, DEAD_END_LIMIT, NUM_ANSWERS };

// The table is flat, with NUM_ANSWERS cells for each entry, so entry 2 begins at cell 10. One more
// row behind the last entry holds the master's lists.
svalue_t* answers_of(array_t* answers, int index) {
    return &answers->item[index * NUM_ANSWERS];
}

svalue_t ask_for_list(object_t* ob, const char* function) {
    const svalue_t* answer = is_alive(ob) ? apply(function, ob, 0, ORIGIN_DRIVER) : nullptr;
    // An answer that is no array is stored as 1, so that it differs from the 0 of a list not yet
    // asked for. A destructed object gets 1 without a call.
    return answer && answer->type == T_ARRAY ? copy_of(*answer) : const1;
}

vocabulary_t as_vocabulary(const svalue_t* answers) {
    const auto list = [answers](int which) {
        // Cells that hold 0 or 1 turn into the empty array, so a search can walk through each list
        // without asking what it is. The pointers are good only while the table holds the arrays.
        return answers[which].type == T_ARRAY ? answers[which].u.arr : &the_null_array;
    };
    return {list(IDS), list(PLURAL_IDS), list(ADJECTIVES)};
}

array_t* plurals_of(const array_t* ids) {
    array_t* plurals = int_allocate_array(ids->size);
    for (int i = 0; i < ids->size; ++i) {
        // Items that are no strings leave their place as it was allocated, and find_any() passes
        // over it.
        if (ids->item[i].type == T_STRING) {
            plurals->item[i] = parse_to_plural(svalue_text(ids->item[i]));
        }
    }
    return plurals;
}

// Whether the word is among those that the phrase is made of.
bool is_word_of(std::string_view word, std::string_view phrase) {
    // For "dark red" this compares "dark", drops five characters and compares "red". At the last
    // word blank is npos, and blank + 1 wraps to 0, so the final step removes nothing.
    for (size_t blank = 0; blank != phrase.npos; phrase.remove_prefix(blank + 1)) {
        blank = phrase.find(' ');
        if (phrase.substr(0, blank) == word) return true;
    }
    return false;
}

// The adjectives of one object, together with those that fit everything.
struct adjectives_t {
    const array_t* own;
    const array_t* defaults;

    template <class Test>
    bool any(Test test) const {
        // Lists come from LPC code and may hold anything, so items that are no strings are
        // skipped.
        const auto passes = [&test](const svalue_t& adjective) {
            return adjective.type == T_STRING && test(svalue_text(adjective));
        };
        return std::ranges::any_of(own->items(), passes) ||
               std::ranges::any_of(defaults->items(), passes);
    }
};

// No id that begins behind this position can have only adjectives before it.
int last_start_of_id(adjectives_t adjectives, command_words_t words, int position) {
    // With the adjectives "big" and "red", the words "big red ball" give 2 from position 0. A word
    // counts even if it is only part of a longer adjective, so this is just an outer bound, and
    // check_adjectiv() decides exactly.
    while (position < words.size() &&
           adjectives.any([&](auto adjective) { return is_word_of(words[position], adjective); })) {
        ++position;
    }
    return position;
}

bool is_each_an_adjective(adjectives_t adjectives, command_words_t words, int from, int end) {
    for (int i = from; i < end; ++i) {
        if (!adjectives.any([&](auto adjective) { return adjective == words[i]; })) return false;
    }
    return true;
}

// The longest adjective is always taken, even where only a shorter one would let the rest fit.
bool check_adjectiv(adjectives_t adjectives, command_words_t words, int from, int end) {
    // An id right at the start has no words before it and passes here. So do words that are each
    // an adjective, which leaves the loop to those of several words.
    if (is_each_an_adjective(adjectives, words, from, end)) return true;
    while (from < end) {
        int furthest = from;
        // The test returns false each time so that any() goes through the whole list instead of
        // stopping at the first match.
        adjectives.any([&](std::string_view adjective) {
            const int reached = words.end_of(adjective, from).value_or(from);
            // An adjective that would reach past end is ignored, because the words from there on
            // belong to the id.
            if (reached <= end) furthest = std::max(furthest, reached);
            return false;
        });
        // No adjective begins at this word, and without this exit the loop would never end.
        if (furthest == from) return false;
        from = furthest;
    }
    return true;
}

struct phrase_search_t {
    command_words_t words;
    adjectives_t adjectives;
    int start;
    int last_start;
    bool has_seen_id = false;

    // Only the first place where an id occurs is considered.
    std::optional<int> find_string(std::string_view id) {
        // last_start is itself a place to try, since the first word that is no adjective may be
        // the id.
        for (int position = start; position <= last_start; ++position) {
            const auto end = words.end_of(id, position);
            if (!end) continue;
            has_seen_id = true;
            return check_adjectiv(adjectives, words, start, position) ? end : std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<int> find_any(const array_t* default_ids, const array_t* own_ids) {
        // The first id that fits wins, not the longest, and the master's ids are tried before the
        // object's own.
        for (const array_t* ids : {default_ids, own_ids}) {
            for (const svalue_t& id : ids->items()) {
                if (id.type != T_STRING) continue;
                if (const auto end = find_string(svalue_text(id))) return end;
            }
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<int> command_words_t::end_of(std::string_view phrase, int position) const {
    // In "the red ball", the phrase "red ball" at position 1 gives 3, the position behind it.
    // "swordfish" does not match the word "sword", since what follows in the phrase is not a
    // blank.
    while (position < size() && phrase.starts_with((*this)[position])) {
        phrase.remove_prefix((*this)[position++].size());
        if (phrase.empty()) return position;
        if (phrase.front() != ' ') break;
        phrase.remove_prefix(1);
    }
    return std::nullopt;
}

candidates_t candidates_t::push(const svalue_t& where) {
    candidates_t candidates;
    if (where.type == T_ARRAY) {
        // The applies can reach the caller's array, so the match works on a copy.
        check_for_destr(where.u.arr);
        candidates.entries_ = copy_array(where.u.arr);
    } else {
        candidates.entries_ = deep_inventory(where.u.ob, true);
    }
    // Both arrays go on the stack before the first LPC call, so they are held through the calls
    // and freed if one fails. They stay there when push() returns.
    push_refed_array(candidates.entries_);
    candidates.answers_ = int_allocate_array((candidates.size() + 1) * NUM_ANSWERS);
    push_refed_array(candidates.answers_);

    svalue_t* defaults = answers_of(candidates.answers_, candidates.size());
    defaults[IDS] = ask_for_list(master_ob, IDS_APPLY);
    defaults[PLURAL_IDS] = ask_for_list(master_ob, PLURAL_IDS_APPLY);
    defaults[ADJECTIVES] = ask_for_list(master_ob, ADJECTIVES_APPLY);
    candidates.defaults_ = as_vocabulary(defaults);
    return candidates;
}

object_t* candidates_t::object(int index) const {
    const svalue_t& value = entry(index);
    // Checked at each use, because an LPC call may destruct an object that is already listed.
    return value.type == T_OBJECT && is_alive(value.u.ob) ? value.u.ob : nullptr;
}

void candidates_t::load_lpc_info(int index) {
    object_t* ob = object(index);
    svalue_t* answers = answers_of(answers_, index);
    // The plural ids are stored first and are never 0 afterwards, so they show whether this object
    // has been asked.
    if (!ob || !is_zero(answers[PLURAL_IDS])) return;
    answers[PLURAL_IDS] = ask_for_list(ob, PLURAL_IDS_APPLY);
    answers[IDS] = ask_for_list(ob, IDS_APPLY);
    // An object that gives ids but no plurals gets plurals built from its ids.
    if (answers[PLURAL_IDS].type != T_ARRAY && answers[IDS].type == T_ARRAY) {
        answers[PLURAL_IDS] = array_cell(plurals_of(answers[IDS].u.arr));
    }
    answers[ADJECTIVES] = ask_for_list(ob, ADJECTIVES_APPLY);
}

vocabulary_t candidates_t::vocabulary_of(int index) const {
    return object(index) ? as_vocabulary(answers_of(answers_, index)) : vocabulary_t{};
}

// Returns the position behind the matched phrase. If is_plural is already true only plural ids are
// tried, and otherwise a match among them sets it.
std::optional<int> candidates_t::match_object(int index, command_words_t words, int position,
                                              bool& is_plural) {
    int& dead_end_start = answers_of(answers_, index)[DEAD_END_START].u.number;
    int& dead_end_limit = answers_of(answers_, index)[DEAD_END_LIMIT].u.number;
    // Both cells begin as 0, which is an empty range, so nothing is skipped at first. The range
    // holds for one set of words, so the same candidates must not be matched against another.
    if (position >= dead_end_start && position < dead_end_limit) return std::nullopt;

    const vocabulary_t own = vocabulary_of(index);
    const adjectives_t adjectives = {own.adjectives, defaults_.adjectives};
    phrase_search_t search = {words, adjectives, position,
                              last_start_of_id(adjectives, words, position)};
    if (!is_plural) {
        if (const auto end = search.find_any(defaults_.ids, own.ids)) return end;
    }
    const auto end = search.find_any(defaults_.plural_ids, own.plural_ids);
    if (end) is_plural = true;
    // A plural search leaves the singular ids untried and proves nothing. Nor does an id whose
    // adjectives failed, since a later start may leave out the word that did not fit.
    if (!is_plural && !search.has_seen_id) {
        dead_end_start = position;
        // If the search from 0 could go no further than 2, the range is 0 to 3 with 3 left out,
        // and starts at 1 and 2 then fail at once.
        dead_end_limit = search.last_start + 1;
    }
    return end;
}

}  // namespace varlo
