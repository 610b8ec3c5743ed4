// Texts that live no longer than one compile: the names and string literals that the tokenizer
// hands to the grammar. Whatever has not been freed goes when the compile ends.
#pragma once

#include <string_view>

namespace varlo {

// Room for size bytes, the terminator included.
char* scratch_alloc(size_t size);
char* scratch_copy(std::string_view text);
// Consumes both.
char* scratch_join(char* first, char* second);
void scratch_free(char* text);
void scratch_destroy();

}  // namespace varlo
