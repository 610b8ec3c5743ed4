// A set of slots of the user table, so that the users with work to do are found without a look at
// the others.
#pragma once

#include <sys/select.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace varlo {

class slot_set_t {
public:
    bool contains(int slot) const { return words_[slot / WORD_BITS] & bit_of(slot); }
    void insert(int slot) { words_[slot / WORD_BITS] |= bit_of(slot); }
    void erase(int slot) { words_[slot / WORD_BITS] &= ~bit_of(slot); }

    // The lowest member that is not below start.
    std::optional<int> first_from(int start) const {
        uint64_t wanted = ~(bit_of(start) - 1);
        for (int word = start / WORD_BITS; word < NUM_WORDS; ++word, wanted = ~uint64_t{0}) {
            const uint64_t members = words_[word] & wanted;
            if (members) return word * WORD_BITS + std::countr_zero(members);
        }
        return std::nullopt;
    }

    std::optional<int> first() const { return first_from(0); }

private:
    static constexpr int WORD_BITS = 64;
    // Each user has a descriptor that select() can watch, and takes the lowest free slot.
    static constexpr int NUM_WORDS = FD_SETSIZE / WORD_BITS;

    static constexpr uint64_t bit_of(int slot) { return uint64_t{1} << slot % WORD_BITS; }

    std::array<uint64_t, NUM_WORDS> words_{};
};

}  // namespace varlo
