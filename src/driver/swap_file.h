// The file under driver/swap.h: records of bytes, and the free space between them. It is created by
// the first write, and never shrinks.
#pragma once

#include <cstddef>
#include <span>

namespace varlo {

struct outbuffer_t;

// The offset that stands for no record.
inline constexpr int NO_SWAP_RECORD = -1;

// Writes the two parts as one record and returns its offset, or NO_SWAP_RECORD if that failed.
[[nodiscard]] int write_swap_record(std::span<const std::byte> head,
                                    std::span<const std::byte> rest = {});
// The record's bytes in a new block. Failure is fatal, since there is no other copy.
[[nodiscard]] void* read_swap_record(int offset, int tag);
void free_swap_record(int offset, int size);

void print_swap_file_stats(outbuffer_t* out);

}  // namespace varlo
