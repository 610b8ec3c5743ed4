/*
 * Cuts a line of input into words and notes, for each, where it lies in the input and where its
 * lower-case copy lies in a shared buffer. The lookups join a range of words by taking the start
 * of the first and the end of the last. Each split overwrites the results of the one before.
 */
#include "packages/parser/sentence.h"

#include "base/text.h"

namespace varlo {
namespace {

struct sentence_word_t {
    const char* plain_start;
    const char* plain_end;
    const char* typed_start;
    const char* typed_end;
};

// A sentence is cut where this is full.
char plain_text[1023];
sentence_word_t sentence[MAX_SENTENCE_WORDS];

// It is dropped, and does not end a word.
bool is_ignored(char c) {
    return c < ' ' || c >= '~';
}

bool is_part_of_word(char c) {
    return is_letter(c) || is_digit(c) || c == '*' || c == '\'';
}

bool is_punctuation(char c) {
    return c != ' ' && !is_part_of_word(c);
}

class splitter_t {
public:
    explicit splitter_t(std::string_view input) : next_(input.begin()), end_(input.end()) {}

    // The table must have room for the word that read_word() tries next, so at most 255 words come
    // through.
    int split() {
        skip([](char c) { return c == ' ' || is_ignored(c); });
        int count = 0;
        while (read_word(sentence[count])) {
            if (++count == MAX_SENTENCE_WORDS) return 0;
        }
        // Whatever trails the last word belongs to it.
        if (count > 0) sentence[count - 1].typed_end = next_;
        return count;
    }

private:
    bool is_full() const { return plain_ == std::end(plain_text); }

    template <class Test>
    void skip(Test test) {
        while (next_ != end_ && !is_full() && test(*next_)) ++next_;
    }

    // Punctuation goes into the typed form only: "red,blue" gives the words "red" and "blue", and
    // the typed form of the first is "red,". Fails when no word is left or the buffer is full.
    bool read_word(sentence_word_t& word) {
        word.typed_start = next_;
        skip([](char c) { return !is_part_of_word(c); });
        word.plain_start = plain_;
        skip([&](char c) {
            if (is_part_of_word(c)) *plain_++ = to_lower(c);
            return is_part_of_word(c) || is_ignored(c);
        });
        word.plain_end = plain_;
        if (word.plain_end == word.plain_start) return false;

        skip(is_punctuation);
        word.typed_end = next_;
        skip([](char c) { return c == ' '; });
        if (!is_full()) *plain_++ = ' ';
        return true;
    }

    const char* next_;
    const char* end_;
    char* plain_ = plain_text;
};

}  // namespace

int split_sentence(std::string_view input) {
    return splitter_t(input).split();
}

std::string_view plain_words(int first, int last) {
    return {sentence[first].plain_start, sentence[last].plain_end};
}

std::string_view typed_words(int first, int last) {
    // The loops below need no test for empty text, because each word holds a character that is not
    // a space.
    std::string_view text{sentence[first].typed_start, sentence[last].typed_end};
    while (is_space(text.front())) text.remove_prefix(1);
    while (is_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace varlo
