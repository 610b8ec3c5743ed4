// Bit strings: six bits to a character, from " " for none to "_" for all.
#include <algorithm>

#include "base/settings.h"
#include "efuns/efunctions.h"

namespace varlo {
namespace {

constexpr int BITS_PER_CHARACTER = 6;
constexpr char NO_BITS = ' ';
// The blank plus 63, the value with six bits set: 32 + 63 is 95, the code of "_".
constexpr char ALL_BITS = '_';

constexpr int character_of(int bit) {
    return bit / BITS_PER_CHARACTER;
}

// Bit 8 is in character 1 with the mask 4, since 8 % 6 is 2. The remainder is taken before the
// shift.
constexpr int mask_of(int bit) {
    return 1 << bit % BITS_PER_CHARACTER;
}

// Bits beyond the end of the string count as clear, so strings need not be filled up to a common
// length.
bool is_set(std::string_view bits, int bit) {
    return character_of(bit) < std::ssize(bits) &&
           ((bits[character_of(bit)] - NO_BITS) & mask_of(bit));
}

// Makes the string private and at least so long.
char* writable_bits(svalue_t* string, size_t size) {
    char* bits = unlink_string_svalue(string);
    const size_t old_size = counted_text(bits).size();
    if (old_size >= size) return bits;
    bits = extend_string(bits, size);
    // The new characters must be blanks, since other contents would read as set bits or fail the
    // check in change_bit(). The string may have moved, so its new address is stored.
    std::fill(bits + old_size, bits + size, NO_BITS);
    string->u.string = bits;
    return bits;
}

void change_bit(const char* efun, bool set) {
    const auto args = efun_arguments();
    const int bit = args[1].u.number;
    const int limit = setting(Setting::max_bitfield_bits);
    if (bit > limit)
        error("%s() bit requested%s: %d > maximum bits: %d\n", efun, set ? "" : " ", bit, limit);
    if (bit < 0) error("Bad argument 2 (negative) to %s().\n", efun);

    const int index = character_of(bit);
    // Clearing a bit beyond the end has nothing to do and does not lengthen the string, while
    // setting one does.
    if (set || index < std::ssize(svalue_text(args[0]))) {
        char& character = writable_bits(&args[0], index + 1)[index];
        // A character outside this range has no six-bit value, so it is refused before the
        // subtraction.
        if (character < NO_BITS || character > ALL_BITS)
            error("Illegal bit pattern in %s character %d\n", efun, index);
        // Takes the other five bits, then adds the wanted one back. Setting bit 2 in "!" (33)
        // gives 32 + 1 + 4 = 37, which is "%".
        const int others = (character - NO_BITS) & ~mask_of(bit);
        character = static_cast<char>(NO_BITS + others + (set ? mask_of(bit) : 0));
    }
    // Drops the bit number and leaves the string in args[0] as the result.
    pop_stack();
}

}  // namespace

void f_set_bit() {
    change_bit("set_bit", true);
}

void f_clear_bit() {
    change_bit("clear_bit", false);
}

void f_test_bit() {
    const auto args = efun_arguments();
    const std::string_view bits = svalue_text(args[0]);
    const int bit = args[1].u.number;
    if (bit < 0 && character_of(bit) < std::ssize(bits))
        error("Bad argument 2 (negative) to test_bit().\n");
    efun_return(args, number_cell(is_set(bits, bit)));
}

// A search from 0 includes bit 0, and any other begins behind its bit.
void f_next_bit() {
    const auto args = efun_arguments();
    const std::string_view bits = svalue_text(args[0]);
    const int64_t after = args[1].u.number;
    // No bit is set beyond the string, so the search can end there, with -1 for none found.
    const int end = saturate_to_int(std::ssize(bits) * BITS_PER_CHARACTER);
    int bit = after > 0 ? saturate_to_int(after + 1) : 0;
    while (bit < end && !is_set(bits, bit)) ++bit;
    efun_return(args, number_cell(bit < end ? bit : -1));
}

}  // namespace varlo
