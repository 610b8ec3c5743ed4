// parse_command(): matches the words of a command against the elements of a pattern, from left to
// right and without going back, and fills a variable for each element that has a value.
#include <algorithm>
#include <optional>

#include "base/text.h"
#include "driver/actions.h"
#include "driver/master.h"
#include "efuns/command_words.h"
#include "efuns/object_phrases.h"
#include "interpreter/arguments.h"
#include "interpreter/upcalls.h"

namespace varlo {
namespace {

constexpr svalue_t NO_VALUE = {T_INVALID, 0, {}};

// What one element took of the command. Nothing that can raise happens while one is held.
struct match_t {
    int end;
    svalue_t value = NO_VALUE;
};

bool is_word_class(std::string_view element, char letter) {
    return element.size() >= 2 && element[0] == '%' && to_lower(element[1]) == letter;
}

bool is_slash(std::string_view element) {
    return element.starts_with('/');
}

command_words_t push_words(std::string_view text) {
    push_refed_array(explode_string(text, " "));
    return {sp->u.arr};
}

const svalue_t& push_answer_of_master(MasterApply question) {
    const svalue_t* answer = apply_master_ob(question, 0);
    push_svalue(answer && answer != &no_master ? *answer : const0);
    return *sp;
}

// The members are set up in the order that they stand in, and each pushes what it refers to.
class matcher_t {
public:
    matcher_t(std::string_view command, const svalue_t& where, std::string_view pattern,
              std::span<svalue_t> results)
        : words_(push_words(command)),
          elements_(push_words(pattern)),
          candidates_(candidates_t::push(where)),
          prepositions_(push_answer_of_master(APPLY_PARSE_COMMAND_PREPOS_LIST)),
          all_word_(push_answer_of_master(APPLY_PARSE_COMMAND_ALL_WORD)),
          results_(results) {}

    bool parse();

private:
    bool parse_next_element();
    bool parse_any_words();
    void store_value(svalue_t value);
    svalue_t words_slice(int from, int end) const;

    int end_of_alternatives(int element) const;
    std::optional<match_t> sub_parse(int element, int position);
    std::optional<match_t> one_parse(std::string_view element, int position);
    bool is_literal(std::string_view element, int position) const;
    std::optional<int> number_parse(int position) const;
    std::optional<match_t> prepos_parse(int position) const;
    std::optional<match_t> single_parse(int position);
    std::optional<match_t> item_parse(int position, bool livings_only);
    std::optional<match_t> living_parse(int position);

    command_words_t words_;
    command_words_t elements_;
    candidates_t candidates_;
    const svalue_t& prepositions_;
    const svalue_t& all_word_;
    std::span<svalue_t> results_;  // those still to be filled, the next one last

    int position_ = 0;
    int element_ = 0;
};

bool matcher_t::parse() {
    while (element_ < elements_.size()) {
        if (is_slash(elements_[element_])) {
            ++element_;
        } else if (!(is_word_class(elements_[element_], 's') ? parse_any_words()
                                                             : parse_next_element())) {
            return false;
        }
    }
    return position_ == words_.size();
}

bool matcher_t::parse_next_element() {
    const auto match = sub_parse(element_, position_);
    if (!match) return false;
    store_value(match->value);
    position_ = match->end;
    element_ = end_of_alternatives(element_);
    return true;
}

// A %s takes the words up to the first place where the element after it fits.
bool matcher_t::parse_any_words() {
    const int from = position_;
    if (++element_ == elements_.size()) {
        position_ = words_.size();
        store_value(words_slice(from, position_));
        return true;
    }
    for (int position = from; position < words_.size(); ++position) {
        const auto match = sub_parse(element_, position);
        if (!match) continue;
        store_value(words_slice(from, position));
        store_value(match->value);
        position_ = match->end;
        element_ = end_of_alternatives(element_);
        return true;
    }
    return false;
}

void matcher_t::store_value(svalue_t value) {
    if (value.type == T_INVALID) return;
    if (results_.empty()) return int_free_svalue(&value, "store_value");
    results_.back() = value;
    results_ = results_.first(results_.size() - 1);
}

svalue_t matcher_t::words_slice(int from, int end) const {
    if (from == end) return constant_string_cell("");
    size_t length = end - from - 1;
    for (int i = from; i < end; ++i) length += words_[i].size();
    char* text = int_new_string(length, "store_words_slice");
    char* next = text;
    for (int i = from; i < end; ++i) {
        if (i > from) *next++ = ' ';
        next = std::ranges::copy(words_[i], next).out;
    }
    return malloced_string_cell(text);
}

int matcher_t::end_of_alternatives(int element) const {
    int end = element + 1;
    for (bool follows_slash = false; end < elements_.size(); ++end) {
        if (!follows_slash && !is_slash(elements_[end])) break;
        follows_slash = is_slash(elements_[end]);
    }
    return end;
}

// Nothing fits behind the last word, not even what may be left out.
std::optional<match_t> matcher_t::sub_parse(int element, int position) {
    if (position == words_.size()) return std::nullopt;
    const int end = end_of_alternatives(element);
    for (int i = element; i < end; ++i) {
        if (i > element && is_slash(elements_[i])) continue;
        if (const auto match = one_parse(elements_[i], position)) return match;
    }
    return std::nullopt;
}

std::optional<match_t> matcher_t::one_parse(std::string_view element, int position) {
    if (element.starts_with('[')) return match_t{position + is_literal(element, position)};
    if (element.starts_with('\'')) {
        if (!is_literal(element, position)) return std::nullopt;
        return match_t{position + 1};
    }
    if (is_word_class(element, 'w')) {
        return match_t{position + 1, shared_string_cell(make_shared_string(words_[position]))};
    }
    if (is_word_class(element, 'd')) {
        const auto number = number_parse(position);
        if (!number) return std::nullopt;
        return match_t{position + 1, number_cell(*number)};
    }
    if (is_word_class(element, 'i')) return item_parse(position, false);
    if (is_word_class(element, 'l')) return living_parse(position);
    if (is_word_class(element, 'o')) return single_parse(position);
    if (is_word_class(element, 'p')) return prepos_parse(position);
    return match_t{position};
}

// Whatever the element ends in is taken for its closing mark.
bool matcher_t::is_literal(std::string_view element, int position) const {
    return element.size() >= 2 && element.substr(1, element.size() - 2) == words_[position];
}

// 0 stands for all, and an ordinal is negative.
std::optional<int> matcher_t::number_parse(int position) const {
    const std::string_view word = words_[position];
    if (word.empty()) return std::nullopt;
    const char* end_of_digits = nullptr;
    const int number = parse_int(word.data(), &end_of_digits);
    if (end_of_digits != word.data()) return number >= 0 ? std::optional{number} : std::nullopt;
    if (all_word_.type == T_STRING && word == svalue_text(all_word_)) return 0;
    return number_of_word(word);
}

std::optional<match_t> matcher_t::prepos_parse(int position) const {
    if (prepositions_.type != T_ARRAY) return std::nullopt;
    for (const svalue_t& preposition : prepositions_.u.arr->items()) {
        if (preposition.type != T_STRING) continue;
        if (const auto end = words_.end_of(svalue_text(preposition), position)) {
            return match_t{*end, words_slice(position, *end)};
        }
    }
    return std::nullopt;
}

std::optional<match_t> matcher_t::single_parse(int position) {
    for (int i = 0; i < candidates_.size(); ++i) {
        candidates_.load_lpc_info(i);
        bool is_plural = false;
        if (const auto end = candidates_.match_object(i, words_, position, is_plural)) {
            return match_t{*end, copy_of(candidates_.entry(i))};
        }
    }
    return std::nullopt;
}

// The value is the count, and then every object that the words fit, whatever the count says.
std::optional<match_t> matcher_t::item_parse(int position, bool livings_only) {
    const std::optional<int> count = number_parse(position);
    const int start = count ? position + 1 : position;
    const bool takes_everything = count == 0 && start == words_.size();
    bool is_plural = count == 0 || count > 1;

    array_t* found = int_allocate_array(1 + candidates_.size());
    push_refed_array(found);
    int num_found = 0;
    int furthest = start;
    for (int i = 0; i < candidates_.size(); ++i) {
        const object_t* ob = candidates_.object(i);
        if (!ob || (livings_only && !(ob->flags & O_ENABLE_COMMANDS))) continue;
        if (!takes_everything) {
            candidates_.load_lpc_info(i);
            const auto end = candidates_.match_object(i, words_, start, is_plural);
            if (!end || is_destructed(ob)) continue;
            furthest = std::max(furthest, *end);
        }
        found->item[++num_found] = copy_of(candidates_.entry(i));
    }

    if (num_found == 0) {
        pop_stack();
        return std::nullopt;
    }
    --sp;
    found->item[0] = number_cell(count.value_or(is_plural ? 0 : 1));
    return match_t{furthest, array_cell(slice_array(found, 0, num_found))};
}

std::optional<match_t> matcher_t::living_parse(int position) {
    if (const auto nearby = item_parse(position, true)) return nearby;
    const char* name = words_[position].data();
    object_t* living = find_living_object(name, true);
    if (!living) living = find_living_object(name, false);
    if (!living) return std::nullopt;
    return match_t{position + 1, object_value(living, "living_parse")};
}

void check_kind(const svalue_t& value, int expected, int argument) {
    if (!(value.type & expected)) bad_argument(&value, expected, argument, F_PARSE_COMMAND);
}

}  // namespace

void f_parse_command(int num_lvalues) {
    constexpr int NUM_ARGUMENTS = 3;
    svalue_t* const result = sp - (NUM_ARGUMENTS - 1);
    check_kind(result[0], T_STRING, 1);
    check_kind(result[1], T_OBJECT | T_ARRAY, 2);
    check_kind(result[2], T_STRING, 3);

    // The arguments move up, to above the result and the cells for the variables. A cell that is
    // never filled leaves its variable as it is.
    check_stack_room(1 + num_lvalues);
    const std::span<svalue_t> values{result + 1, static_cast<size_t>(num_lvalues)};
    sp += 1 + num_lvalues;
    svalue_t* const args = std::copy_backward(result, result + NUM_ARGUMENTS, sp + 1);
    *result = const0;
    std::ranges::fill(values, NO_VALUE);

    const std::string_view command = svalue_text(args[0]);
    const std::string_view pattern = svalue_text(args[2]);
    if (!command.empty() && !pattern.empty()) {
        *result = number_cell(matcher_t(command, args[1], pattern, values).parse());
    }
    pop_down_to(args - 1);
}

}  // namespace varlo
