// The sentence that is being parsed, cut into words. A word is a run of letters, digits, "*" and
// "'", and is matched in lower case.
#pragma once

#include <string_view>

namespace varlo {

inline constexpr int MAX_SENTENCE_WORDS = 256;

// Returns the number of words, or 0 when there are too many. The input must outlive the parse.
int split_sentence(std::string_view input);

// The words from first to last, in lower case and joined by single blanks.
std::string_view plain_words(int first, int last);
// The same stretch of the input, with its capitals and its punctuation.
std::string_view typed_words(int first, int last);

}  // namespace varlo
