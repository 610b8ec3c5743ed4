// Which objects the words of a command name, for parse_command(). A phrase is any number of
// adjectives and then an id, and each of those may itself be several words.
//
// An object is asked for its words at most once in a match. All the arrays here are held by cells
// on the evaluator stack, so the applies may raise, or start a match of their own.
#pragma once

#include <optional>
#include <string_view>

#include "values/array.h"

namespace varlo {

struct command_words_t {
    const array_t* words;

    int size() const { return words->size; }
    std::string_view operator[](int position) const { return svalue_text(words->item[position]); }

    // The position behind the words that spell the phrase from this position on, if they do.
    std::optional<int> end_of(std::string_view phrase, int position) const;
};

// Each is a list of strings, among which there may be anything else, and never null.
struct vocabulary_t {
    const array_t* ids = &the_null_array;
    const array_t* plural_ids = &the_null_array;
    const array_t* adjectives = &the_null_array;
};

class candidates_t {
public:
    // From an array, or from an object and all that is in it. This asks the master for the words
    // that fit everything, and pushes what the result points at.
    static candidates_t push(const svalue_t& where);

    int size() const { return entries_->size; }
    const svalue_t& entry(int index) const { return entries_->item[index]; }
    // Null unless the entry is a live object.
    object_t* object(int index) const;

    void load_lpc_info(int index);
    // The position behind a phrase that names the entry from this position on. While is_plural is
    // set only plural ids count, and one that fits sets it.
    std::optional<int> match_object(int index, command_words_t words, int position,
                                    bool& is_plural);

private:
    vocabulary_t vocabulary_of(int index) const;

    array_t* entries_ = nullptr;
    array_t* answers_ = nullptr;  // a few cells for each entry, and then for the master
    vocabulary_t defaults_;
};

}  // namespace varlo
