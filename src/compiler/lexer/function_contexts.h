// What the tokenizer itself does with the function-pointer contexts of lex.h.
#pragma once

namespace varlo {

void reset_function_contexts();
// "$" or "$N", from behind the "$". Sets yylval and returns the token.
int scan_dollar();

}  // namespace varlo
