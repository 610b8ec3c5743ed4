// Phrases that name objects, such as "the second red ball", "all of my coins" and "me". One phrase
// can have several readings, since a word can be a noun, a plural and an adjective at once.

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/text.h"
#include "packages/parser/debug_output.h"
#include "packages/parser/interrogation.h"
#include "packages/parser/matcher.h"

namespace varlo {
namespace {

constexpr int MAX_ORDINAL = INT16_MAX;

constexpr std::pair<std::string_view, int> ORDINAL_WORDS[] = {
    {"a", 1},       {"an", 1},     {"any", 1},    {"first", 1}, {"second", 2},
    {"other", 2},   {"third", 3},  {"fourth", 4}, {"fifth", 5}, {"sixth", 6},
    {"seventh", 7}, {"eighth", 8}, {"ninth", 9},
};

std::string_view ordinal_suffix(std::string_view digits) {
    // The numbers that end in 10 to 19 take "th", so it is "11th" and "112th" but "21st". There
    // must be at least one digit, which ordinal_of() has checked.
    if (digits.size() > 1 && digits[digits.size() - 2] == '1') return "th";
    switch (digits.back()) {
        case '1': return "st";
        case '2': return "nd";
        case '3': return "rd";
        default: return "th";
    }
}

std::optional<int> ordinal_of(std::string_view word) {
    for (const auto& [text, number] : ORDINAL_WORDS) {
        if (word == text) return number;
    }
    if (!is_digit(word[0])) return std::nullopt;
    int number = MAX_ORDINAL;  // stays when there are too many digits
    // For "22nd" this reads 22 and leaves "nd", which has to fit the digits, so "22th" is no
    // ordinal. When the number overflows, from_chars() still moves past the digits but leaves the
    // value alone, so the preset maximum counts.
    const char* suffix = std::from_chars(word.begin(), word.end(), number).ptr;
    if (std::string_view(suffix, word.end()) != ordinal_suffix({word.begin(), suffix})) {
        return std::nullopt;
    }
    return std::min(number, MAX_ORDINAL);
}

// One attempt to read a phrase, from first_ onwards. It tries a match at each word that could end
// the phrase, and the rest of the rule is searched inside that call before the next word is read.
// Adjectives narrow objects_ on the way. An ordinal starts a second phrase_t behind itself, so the
// matches found there begin after the ordinal.
class phrase_t {
public:
    phrase_t(int token, const parse_state_t& state, int first, const bitvec_t& objects, int ordinal)
        : token_(token), state_(state), first_(first), objects_(objects), ordinal_(ordinal) {}

    void read() {
        debug_nested([&] {
            debug_parse("parse_obj:");
            last_ = first_;
            while (last_ < std::ssize(words) && read_word()) ++last_;
        });
    }

private:
    // False when the phrase cannot go on behind this word.
    bool read_word() {
        const std::string_view word = words[last_].text;
        debug_verbose("Word is %.*s", static_cast<int>(word.size()), word.data());
        if (word == "the") return true;
        if (word == "all") {
            read_all();
            return true;
        }
        // This does not end the phrase: the same word is then looked up like others, since an
        // object may also bear it as a name.
        if (word == "me" || word == "myself") read_me();
        if (const std::optional<int> number = ordinal_of(word); number && ordinal_may_come_) {
            // The nested phrase takes over the adjectives so far and the number. Afterwards this
            // phrase goes on with the same word as an ordinary one, in case it is part of a name.
            phrase_t(token_, state_, last_ + 1, objects_, *number).read();
        }
        // "my" leaves room for an ordinal, as in "my second ball". Like other words, it must still
        // be known as an adjective for the phrase to go on.
        if (word != "my") ordinal_may_come_ = false;

        const hash_entry_t* entry = find_word(word);
        if (!entry) debug_verbose("exiting ...");
        return entry && read_known_word(*entry);
    }

    void read_all() {
        // After "all" a noun no longer counts, so only plurals can end the phrase, as in "all
        // balls".
        noun_may_come_ = false;
        if (last_ + 1 < std::ssize(words) && words[last_ + 1].text == "of") {
            // Steps onto "of", and read() then moves past it. Here "all" makes no match of its
            // own, and an ordinal may still follow.
            ++last_;
            return;
        }
        ordinal_may_come_ = false;
        if (token_ & TOK_PLURAL_BIT) {
            continue_with_match(state_, {token_, first_, last_, 0, objects_});
        } else {
            continue_with_error(state_, first_, last_, {PERR_PLURAL_NOT_ALLOWED});
        }
    }

    void read_me() {
        // Without a place among the candidates, the user cannot be expressed as a set of objects.
        if (me_object == NO_CANDIDATE) return;
        continue_with_match(state_, {token_, first_, last_, 0, bitvec_t().set(me_object)});
    }

    bool read_known_word(const hash_entry_t& entry) {
        if (noun_may_come_ && entry.noun.any()) {
            debug_parse("Found noun: %s", entry.name);
            // The names are tried before the word narrows objects_ as an adjective, since it must
            // not restrict its own reading as a noun. A noun means a single object, hence no
            // plural bit.
            read_name(entry, entry.noun, token_ & ~TOK_PLURAL_BIT);
        }
        // A number picks one object, so a phrase with an ordinal has no plural reading.
        if (ordinal_ == 0 && entry.plural.any()) {
            debug_parse("Found plural: %s", entry.name);
            if (token_ & TOK_PLURAL_BIT) {
                read_name(entry, entry.plural, token_);
            } else {
                fail(PERR_PLURAL_NOT_ALLOWED, entry);
            }
        }
        if (!entry.is_adjective) return false;
        debug_parse("Found adj: %s", entry.name);
        // If balls are objects 0, 1 and 2 and red ones are 1 and 2, "red ball" leaves 1 and 2. The
        // set may become empty here, and the name that follows then fails as not here.
        objects_ &= entry.adj;
        return true;
    }

    // The set shrinks in steps, and the step that empties it decides the complaint. If 0 and 1
    // bear the name, only 1 is living and nothing is accessible, a living token fails as out of
    // reach. The order must therefore stay.
    void read_name(const hash_entry_t& entry, const bitvec_t& bearers, int token) {
        bitvec_t meant = objects_ & bearers;
        if (meant.none()) return fail(PERR_NOT_HERE, entry);
        if (token & TOK_LIVING_BIT) meant &= cur_livings;
        if (meant.none()) return fail(PERR_NONLIVING, entry);
        if (!(token & TOK_VISIBLE_BIT)) meant &= cur_accessible;
        if (meant.none()) return fail(PERR_OUT_OF_REACH, entry);
        continue_with_match(state_, {token, first_, last_, ordinal_, meant});
    }

    // A reading that fails is followed up only if it could still become the one that is reported.
    void fail(ParserError kind, const hash_entry_t& noun) {
        // Going on adds one error. If the best failure has 1, a path with 0 may still equal it and
        // win by weight, but a path with 1 would reach 2 and is dropped.
        if (standings.best_match != 0 || state_.num_errors >= standings.best_num_errors) return;
        continue_with_error(state_, first_, last_, {kind, &noun});
    }

    const int token_;
    const parse_state_t& state_;
    const int first_;
    int last_ = 0;
    bitvec_t objects_;   // those that the adjectives so far allow
    const int ordinal_;  // 0 for none
    // Set from ordinal_, which must therefore be declared before it.
    bool ordinal_may_come_ = ordinal_ == 0;
    bool noun_may_come_ = true;
};

}  // namespace

void parse_obj(int token, const parse_state_t& state) {
    // The first set depends on the handler of the rule, so it is worked out for each phrase and
    // not once for the sentence.
    const bitvec_t objects = all_objects(has_parser_flag(state.node->handler, PF_REMOTE_LIVINGS));
    phrase_t(token, state, state.word_index, objects, 0).read();
}

}  // namespace varlo
