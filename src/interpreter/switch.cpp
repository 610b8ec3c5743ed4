/*
 * Finds where a switch statement continues. f_switch() reads offsets from a header in the
 * bytecode, all relative to that header, and searches the table they enclose for the value on top
 * of the stack. Numbers use either a direct table or sorted rows, strings use sorted rows only.
 * The value is popped after the search, and the address returned is that of the case or of the
 * default.
 */
#include <bit>

#include "base/bytes.h"
#include "interpreter/arguments.h"
#include "interpreter/cells.h"
#include "interpreter/control_flow.h"
#include "interpreter/interpret.h"

namespace varlo {
namespace {

// No case begins inside the header, so this is never a target.
constexpr int NO_CASE = 0;

// A row is a big-endian key of four bytes and a target of two. The target SWITCH_RANGE_START makes
// the row the lower end of a range; the next row then has the upper end and the real target.
struct switch_table_t {
    const uint8_t* start;
    int size;  // in bytes

    int num_rows() const { return size / SWITCH_ROW_SIZE; }
    int key(int row) const { return static_cast<int>(load_be32(start + row * SWITCH_ROW_SIZE)); }
    int target(int row) const {
        return load_be16(start + row * SWITCH_ROW_SIZE + sizeof(uint32_t));
    }
    bool opens_range(int row) const { return target(row) == SWITCH_RANGE_START; }
};

// Targets of two bytes come first, then the number that belongs to slot 0. In a table of 10 bytes
// with 5 as that number there are three slots: 7 reads slot 2, while 8 gives slot 3 and finds no
// case. The 64-bit difference cannot overflow.
int search_direct_table(switch_table_t table, int number) {
    const int targets_size = table.size - static_cast<int>(sizeof(uint32_t));
    const int64_t slot = int64_t{number} - static_cast<int>(load_be32(table.start + targets_size));
    return slot >= 0 && slot < targets_size / 2 ? load_be16(table.start + 2 * slot) : NO_CASE;
}

// Labels may repeat, and which of them is found follows from the rows that are tried: the search
// halves a table whose size is rounded up to a power of two, less one.
template <class Key, class KeyOfRow>
int search_rows(switch_table_t table, Key key, KeyOfRow key_of_row) {
    const int num_rows = table.num_rows();
    int num_below = 0;
    // With 5 rows the steps are 4, 2 and 1. A key above row 3 makes num_below 4, step 2 would try
    // row 5 and is skipped, and step 1 tries row 4.
    for (int step = static_cast<int>(std::bit_floor<unsigned>(num_rows)); step > 0; step /= 2) {
        const int row = num_below + step - 1;
        if (row >= num_rows) continue;
        const Key label = key_of_row(row);
        if (key == label) return table.target(table.opens_range(row) ? row + 1 : row);
        if (key > label) num_below = row + 1;
    }
    // No label matched, but the key may lie within a range. For a range from 10 to 20 in rows 0
    // and 1, the key 15 ends with num_below 1; row 0 opens a range, so the target is in row 1.
    return num_below > 0 && table.opens_range(num_below - 1) ? table.target(num_below) : NO_CASE;
}

int search_numbers(switch_table_t table, bool is_direct) {
    if (sp->type != T_NUMBER) bad_argument(sp, T_NUMBER, 1, F_SWITCH);
    if (is_direct) return search_direct_table(table, sp->u.number);
    return search_rows(table, sp->u.number, [=](int row) { return table.key(row); });
}

// Labels are compared by the address of the shared string, so the rows must be in the order of
// those addresses. A text without a shared copy cannot equal a label. The number 0 is searched as
// a null address, which matches key 0; other keys are indices into the program's strings, plus
// one.
int search_strings(switch_table_t table) {
    const char* shared = nullptr;
    if (sp->type == T_STRING) {
        shared = sp->subtype == STRING_SHARED ? sp->u.string : findstring(svalue_text(*sp));
        if (!shared) return NO_CASE;
    } else if (!is_zero(*sp)) {
        bad_argument(sp, T_STRING, 1, F_SWITCH);
    }
    return search_rows(table, reinterpret_cast<uintptr_t>(shared), [=](int row) {
        const int key = table.key(row);
        return key == 0 ? 0 : reinterpret_cast<uintptr_t>(current_prog->strings[key - 1]);
    });
}

}  // namespace

const uint8_t* f_switch(const uint8_t* header) {
    const int start = load_be16(header + SWITCH_TABLE_START);
    const switch_table_t table = {header + start, load_be16(header + SWITCH_TABLE_END) - start};
    const int target = (*header & SWITCH_NUMBER_TABLE) == SWITCH_NUMBER_TABLE
                           ? search_numbers(table, *header == SWITCH_DIRECT)
                           : search_strings(table);
    release_cell(sp--);
    return header + (target == NO_CASE ? load_be16(header + SWITCH_DEFAULT) : target);
}

}  // namespace varlo
