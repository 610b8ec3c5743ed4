// Macros. Each hangs on the identifier of its name: a predefined one for good, and any other until
// the compile ends.
#pragma once

#include <string_view>

#include "compiler/identifiers.h"
#include "compiler/lexer/input.h"

namespace varlo {

inline constexpr int NO_PARAMETER_LIST = -1;
inline constexpr size_t MAX_MACRO_NAME = 255;
inline constexpr int MAX_MACRO_ARGUMENTS = 25;

// In the text of a macro that has a parameter list, this and "A" stand for the first parameter, and
// so on. Twice, it stands for itself.
inline constexpr char PARAMETER_MARK = '@';
inline constexpr char FIRST_PARAMETER = 'A';

struct defn_t {
    std::string_view text;  // lies right behind the record
    int nargs = NO_PARAMETER_LIST;
    bool is_being_filled_in = false;
};

// Follows the string literals and character constants in a text that it is shown piece by piece.
class quote_tracker_t {
public:
    bool is_inside() const { return quote_ != '\0'; }
    bool is_inside_string() const { return quote_ == '"'; }
    bool is_after_backslash() const { return is_after_backslash_; }

    void pass(char c) {
        if (is_after_backslash_ || c == '\\') {
            is_after_backslash_ = !is_after_backslash_;
        } else if (c == quote_) {
            quote_ = '\0';
        } else if (!is_inside() && (c == '"' || c == '\'')) {
            quote_ = c;
        }
    }

private:
    char quote_ = '\0';
    bool is_after_backslash_ = false;
};

// Null when the name is no macro's.
defn_t* lookup_define(std::string_view name);

void add_define(std::string_view name, int nargs, std::string_view text);
// Defines a macro whose text is a string literal.
void add_quoted_define(std::string_view name, std::string_view value);
void add_predefine(std::string_view name, std::string_view text);
void add_quoted_predefine(std::string_view name, std::string_view value);
// Gives back the memory of the file's macros, whose identifiers go at the same time.
void free_defines();

// Reads the lines that continue the definition, too.
void handle_define(std::string_view line, bool ends_in_string);
void handle_undef(std::string_view name);

// For a name that has just been read from the input, and its entry or null. If it is a macro's,
// this reads the arguments, pushes the expansion back and returns true.
bool expand_define(std::string_view name, const ident_hash_elem_t* entry);
void end_expansions();

}  // namespace varlo
