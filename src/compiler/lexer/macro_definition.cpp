/*
 * Turns #define lines and values from C++ code into macro records, and hangs each on the
 * identifier of its name. handle_define() takes the name and the parameters off the front of the
 * line, macro_text_t collects the text from that line and those that continue it, and add_define()
 * compares the result with an older definition before it stores it. Such records lie in one arena
 * and go together in free_defines(). Predefined ones have a block each, and their flag in the
 * identifier makes add_define() and handle_undef() refuse to touch them.
 */
#include <array>
#include <optional>

#include "compiler/arena.h"
#include "compiler/compiler.h"
#include "compiler/lexer/directives.h"
#include "compiler/lexer/macros.h"

namespace varlo {
namespace {

constexpr size_t MAX_MACRO_TEXT = 4093;

arena_t file_macros{"macros"};

// The block must hold sizeof(defn_t) + text.size() bytes. No NUL is added, so only the view knows
// the length.
defn_t* make_macro(void* memory, int nargs, std::string_view text) {
    char* copy = static_cast<char*>(memory) + sizeof(defn_t);
    std::copy(text.begin(), text.end(), copy);
    return new (memory) defn_t{{copy, text.size()}, nargs};
}

// Calls use(literal) with a string literal that reads as the value, whatever that holds.
template <class Use>
void with_quoted(std::string_view value, Use use) {
    // The value a"b becomes "a\"b", and a newline becomes \n, which keeps the expansion on one
    // line. The literal is released once use() returns, so use() must copy what it keeps, as
    // make_macro() does.
    growing_array_t<char> literal{TAG_TEMPORARY, "quoted macro"};
    literal.push_back('"');
    for (const char c : value) {
        if (c == '"' || c == '\\' || c == '\n') literal.push_back('\\');
        literal.push_back(c == '\n' ? 'n' : c);
    }
    literal.push_back('"');
    use(std::string_view(literal.begin(), literal.end()));
    literal.release();
}

std::string_view take_word(std::string_view& text) {
    const std::string_view word(text.begin(),
                                std::find_if_not(text.begin(), text.end(), is_word_character));
    text.remove_prefix(word.size());
    return word;
}

// Empty after an error.
std::string_view take_name(std::string_view& text, const char* when_missing) {
    const std::string_view name = take_word(text);
    if (name.empty() || !is_name_start(name.front())) {
        lexerror(when_missing);
    } else if (name.size() > MAX_MACRO_NAME) {
        lexerror("Name too long");
    } else {
        return name;
    }
    return {};
}

bool take_punctuation(std::string_view& text, char c) {
    text = without_leading_space(text);
    if (!text.starts_with(c)) return false;
    text.remove_prefix(1);
    return true;
}

// A count of 0 means that an empty "()" was given, and NO_PARAMETER_LIST that there were no
// brackets at all. A name that is given twice stands for its first position.
struct parameters_t {
    std::array<std::string_view, MAX_MACRO_ARGUMENTS> names;
    int count = NO_PARAMETER_LIST;

    std::optional<int> position_of(std::string_view name) const {
        for (int i = 0; i < count; ++i) {
            if (names[i] == name) return i;
        }
        return {};
    }
};

// Begins behind the "(". False after an error.
bool take_parameters(std::string_view& text, parameters_t& parameters) {
    parameters.count = 0;
    if (take_punctuation(text, ')')) return true;
    do {
        text = without_leading_space(text);
        const std::string_view name = take_name(text, "Invalid macro argument");
        if (name.empty()) return false;
        parameters.names[parameters.count++] = name;
        // The 25th name still fits in the array but is refused, so a definition has at most 24.
        if (parameters.count == MAX_MACRO_ARGUMENTS) {
            lexerror("Too many macro arguments");
            return false;
        }
    } while (take_punctuation(text, ','));
    if (take_punctuation(text, ')')) return true;
    yyerror("Missing ',' in #define parameter list");
    return false;
}

// Collects a macro's text from its lines, and marks the parameters in it.
class macro_text_t {
public:
    explicit macro_text_t(const parameters_t& parameters) : parameters_(parameters) {}

    std::string_view text() const { return {text_, size_}; }
    bool is_too_long() const { return size_ > MAX_MACRO_TEXT - (has_parameter_list() ? 1 : 0); }

    // Only while it is not too long.
    void add_line(std::string_view line) {
        if (size_ == 0) line = without_leading_space(line);
        while (!line.empty()) {
            // Words are looked up whole, so a parameter x is not found in x2. Inside quotes or
            // behind a backslash, characters go through the tracker one by one and no parameter is
            // marked. With the parameters a and b, a+b is stored as @A+@B.
            if (is_word_character(line[0]) && !quotes_.is_inside() &&
                !quotes_.is_after_backslash()) {
                add_word(take_word(line));
            } else {
                add_character(line[0]);
                line.remove_prefix(1);
            }
        }
    }

private:
    bool has_parameter_list() const { return parameters_.count != NO_PARAMETER_LIST; }

    void add_word(std::string_view word) {
        if (const std::optional<int> position = parameters_.position_of(word)) {
            text_[size_++] = PARAMETER_MARK;
            text_[size_++] = static_cast<char>(FIRST_PARAMETER + *position);
        } else {
            size_ += word.copy(text_ + size_, word.size());
        }
    }

    void add_character(char c) {
        quotes_.pass(c);
        // fill_in() turns "@@" back into one "@", because '@' - 'A' is -1 and so no parameter.
        // Without a list the text is pushed as it stands, and doubling would show.
        if (c == PARAMETER_MARK && has_parameter_list()) text_[size_++] = c;
        text_[size_++] = c;
    }

    const parameters_t& parameters_;
    quote_tracker_t quotes_;
    // The functions that write here do not check for room, so is_too_long() has to be asked after
    // each line.
    char text_[MAX_MACRO_TEXT + 2 * MAX_TOKEN_LENGTH];  // marking can double a line
    size_t size_ = 0;
};

// False after an error.
bool read_macro_text(macro_text_t& text, std::string_view line, bool ends_in_string) {
    directive_line_t next_line;
    next_line.ends_in_string = ends_in_string;
    while (true) {
        const bool is_continued = line.ends_with('\\');
        // Lines are joined with nothing in between, but their words are looked up line by line, so
        // a parameter's name that is split over two lines is not marked.
        text.add_line(is_continued ? line.substr(0, line.size() - 1) : line);
        if (text.is_too_long()) {
            lexerror("Macro text too long");
            return false;
        }
        if (!is_continued || !keep_newline()) return true;
        if (!read_directive_line(next_line)) return false;
        take_newline();
        line = next_line.text();
    }
}

}  // namespace

defn_t* lookup_define(std::string_view name) {
    const ident_hash_elem_t* entry = find_ident(name);
    return entry ? entry->macro : nullptr;
}

void add_define(std::string_view name, int nargs, std::string_view text) {
    text = trimmed(text);
    if (text.starts_with("##")) return yyerror("'##' at start of macro definition");
    if (text.ends_with("##")) return yyerror("'##' at end of macro definition");

    ident_hash_elem_t* entry = find_or_add_ident(name);
    if (entry->macro_is_predefined) return yyerror("Illegal to redefine predefined value.");
    if (const defn_t* old = entry->macro) {
        // Parameters are marked by position, so F(a) a+1 and F(b) b+1 both have the text "@A+1"
        // and count as the same definition.
        if (old->nargs == nargs && old->text == text) return;
        yywarnf("redefinition of #define %s\n", entry->name);
    }
    // An older record stays in the arena, so expansions that still refer to it keep a valid
    // pointer.
    entry->macro = make_macro(file_macros.allocate(sizeof(defn_t) + text.size()), nargs, text);
}

void add_quoted_define(std::string_view name, std::string_view value) {
    // The quotes keep add_define() from trimming the value or taking a "##" at its ends for an
    // operator.
    with_quoted(value, [&](std::string_view text) { add_define(name, NO_PARAMETER_LIST, text); });
}

void add_predefine(std::string_view name, std::string_view text) {
    ident_hash_elem_t* entry = find_or_add_perm_ident(name);
    // The old block goes before the new text is copied, so the text must not be that macro's own.
    if (entry->macro_is_predefined) debugfree(entry->macro);
    void* block = debugmalloc(sizeof(defn_t) + text.size(), TAG_PREDEFINES, "add_predefine");
    entry->macro = make_macro(block, NO_PARAMETER_LIST, text);
    entry->macro_is_predefined = true;
}

void add_quoted_predefine(std::string_view name, std::string_view value) {
    with_quoted(value, [&](std::string_view text) { add_predefine(name, text); });
}

void free_defines() {
    file_macros.release();
}

void handle_define(std::string_view line, bool ends_in_string) {
    const std::string_view name = take_name(line, "Invalid macro name");
    if (name.empty()) return;

    parameters_t parameters;
    // Only a "(" right behind the name opens a list: "F(x)" has a parameter, but "F (x)" has the
    // text "(x)".
    if (line.starts_with('(')) {
        line.remove_prefix(1);
        if (!take_parameters(line, parameters)) return;
    } else if (!line.empty() && !is_space(line[0]) && line[0] != '\\') {
        return lexerror("Illegal macro symbol");
    }
    // The name and the parameters are views into the first line, which must stay in place while
    // further lines are read into another directive_line_t.
    macro_text_t text(parameters);
    if (read_macro_text(text, line, ends_in_string)) {
        add_define(name, parameters.count, text.text());
    }
}

void handle_undef(std::string_view name) {
    ident_hash_elem_t* entry = find_ident(name);
    if (!entry) return;
    if (entry->macro_is_predefined) return yyerror("Illegal to #undef a predefined value.");
    entry->macro = nullptr;
}

}  // namespace varlo
