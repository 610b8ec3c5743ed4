// The tokens that carry a constant. Each function begins at the first character of its token, sets
// yylval and returns the token.
#pragma once

namespace varlo {

// Nothing for the grammar has been read yet.
inline constexpr int NO_TOKEN = -1;
// The grammar accepts this nowhere. It stands for a literal that could not be read to its end.
inline constexpr int BROKEN_LITERAL = 255;

int scan_number();
int scan_character_constant();
int scan_string();
// "@" or "@@".
int scan_block();

}  // namespace varlo
