// A growing result string, for reports and formatted text. What passes its limit is dropped in
// silence. Every function that appends ignores a null buffer.
#pragma once

#include "values/lpc.h"

namespace varlo {

inline constexpr int MAX_OUTBUFFER_SIZE = 65535;

struct outbuffer_t {
    int real_size = 0;
    char* buffer = nullptr;  // a private string whose length is the capacity; NUL at real_size

    std::string_view text() const { return {buffer ? buffer : "", static_cast<size_t>(real_size)}; }
    bool is_full() const { return real_size == MAX_OUTBUFFER_SIZE; }
};

// Makes room for count more characters, and returns how many of them may be written.
int outbuf_extend(outbuffer_t* out, size_t count);
void outbuf_add(outbuffer_t* out, std::string_view text);
void outbuf_addchar(outbuffer_t* out, char c);
void outbuf_add_repeated(outbuffer_t* out, char c, int count);
[[gnu::format(printf, 2, 3)]] void outbuf_addv(outbuffer_t* out, const char* format, ...);

// Shrinks the string to its text.
void outbuf_fix(outbuffer_t* out);

// Each of these leaves the buffer empty: the text becomes a value, is pushed, or is thrown away.
[[nodiscard]] svalue_t outbuf_take(outbuffer_t* out);
void outbuf_push(outbuffer_t* out);
void outbuf_release(outbuffer_t* out);

}  // namespace varlo
