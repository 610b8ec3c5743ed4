// An expansion is pushed back and scanned again. Each of its characters remembers where it came
// from, which keeps a macro from expanding out of its own text but not out of its arguments.

#include <array>
#include <utility>

#include "compiler/compiler.h"
#include "compiler/lexer/macros.h"

namespace varlo {
namespace {

constexpr int MAX_NAMES_ON_LINE = 25001;
constexpr int MAX_ARGUMENT_TEXT = 9975;
constexpr int MAX_EXPANSION = 9999;
// An argument that names a macro with parameters is expanded by a native call.
constexpr int MAX_NESTED_CALLS = 100;

// What an origin_t is the index of.
struct expansion_t {
    const defn_t* macro;
    origin_t of_name;
    int depth;
};
growing_array_t<expansion_t> expansions{TAG_COMPILER, "macro expansions"};

// Calls that are nested use these two as stacks.
growing_array_t<traced_char_t> argument_text{TAG_COMPILER, "macro arguments"};
growing_array_t<traced_char_t> result{TAG_COMPILER, "macro expansion"};
int nested_calls = 0;

struct arguments_t {
    int count = 0;
    std::array<int, MAX_MACRO_ARGUMENTS + 1> start{argument_text.size()};

    // Good until another call's arguments are read.
    std::span<const traced_char_t> operator[](int i) const {
        return argument_text.items().subspan(start[i], start[i + 1] - start[i]);
    }
};

bool fail(const char* message) {
    lexerror(message);
    return false;
}

bool count_name() {
    return ++nexpands <= MAX_NAMES_ON_LINE || fail("Too many macro expansions");
}

int depth_of(origin_t origin) {
    return origin == FROM_FILE ? 0 : expansions[origin].depth;
}

bool may_expand(const defn_t* macro, origin_t origin) {
    if (!macro || macro->is_being_filled_in || !charge_input(depth_of(origin))) return false;
    for (; origin != FROM_FILE; origin = expansions[origin].of_name) {
        if (expansions[origin].macro == macro) return false;
    }
    return true;
}

origin_t begin_expansion(const defn_t& macro, origin_t of_name) {
    expansions.push_back({&macro, of_name, depth_of(of_name) + 1});
    return expansions.size() - 1;
}

// Reads an argument list, from behind its "(".
class argument_reader_t {
public:
    explicit argument_reader_t(arguments_t& arguments) : arguments_(arguments) {}

    // False after an error.
    bool read() {
        if (accept_char(')')) return true;
        while (!lex_fatal && !is_complete_) {
            if (at_end_of_file()) {
                unexpected_end_of_file("Unexpected end of file");
            } else if (quotes_.is_inside()) {
                read_quoted();
            } else if (!skip_comment()) {
                read_unquoted();
            }
        }
        return !lex_fatal;
    }

private:
    void add(char c) {
        // Each argument counts for one character more than it has.
        if (argument_text.size() - arguments_.start[0] + arguments_.count >= MAX_ARGUMENT_TEXT) {
            return lexerror("Macro argument overflow");
        }
        argument_text.push_back({c, origin_at(input.outp - 1)});
    }

    void read_quoted() {
        const char c = *input.outp++;
        if (c != '\n') {
            add(c);
        } else if (!quotes_.is_after_backslash()) {
            return lexerror("Newline in string");
        } else {
            // The line is counted here, however often the argument is used.
            count_line();
            if (quotes_.is_inside_string()) {
                argument_text.pop_back();
            } else {
                add('n');
            }
        }
        quotes_.pass(c);
    }

    void read_unquoted() {
        const char c = *input.outp++;
        if (c == '\n') count_line();
        if (is_space(c)) {
            blank_is_due_ = argument_text.size() > arguments_.start[arguments_.count];
        } else if (depth_ == 0 && (c == ',' || c == ')')) {
            end_argument();
            is_complete_ = c == ')';
        } else {
            if (std::exchange(blank_is_due_, false)) add(' ');
            add(c);
            if (c != '\\') quotes_.pass(c);
            depth_ += (c == '(') - (c == ')');
        }
    }

    void end_argument() {
        if (arguments_.count == MAX_MACRO_ARGUMENTS) {
            return lexerror("Maximum macro argument count exceeded");
        }
        arguments_.start[++arguments_.count] = argument_text.size();
        blank_is_due_ = false;
    }

    arguments_t& arguments_;
    quote_tracker_t quotes_;
    int depth_ = 0;
    bool blank_is_due_ = false;
    bool is_complete_ = false;
};

bool extract_args(const defn_t& macro, arguments_t& arguments) {
    do {
        skip_blanks();
    } while (skip_comment());
    if (lex_fatal) return false;
    if (!accept_char('(')) {
        if (!at_end_of_line()) ++input.outp;
        yyerror("Missing '(' in macro call");
        return false;
    }
    if (!argument_reader_t(arguments).read()) return false;
    if (arguments.count != macro.nargs) yyerror("Wrong number of macro arguments");
    return arguments.count == macro.nargs;
}

bool append_expansion(defn_t& macro, origin_t of_name);

defn_t* macro_named_by(std::span<const traced_char_t> argument) {
    if (argument.empty() || argument.size() > MAX_MACRO_NAME) return nullptr;
    char name[MAX_MACRO_NAME];
    std::transform(argument.begin(), argument.end(), name, [](traced_char_t t) { return t.c; });
    defn_t* macro = lookup_define({name, argument.size()});
    return may_expand(macro, argument[0].origin) ? macro : nullptr;
}

// Only an argument that is nothing but a macro's name is expanded before it is put in.
void append_expanded(const arguments_t& arguments, int i) {
    defn_t* macro = count_name() ? macro_named_by(arguments[i]) : nullptr;
    if (!macro || !append_expansion(*macro, arguments[i][0].origin)) result.append(arguments[i]);
}

void append_quoted(std::span<const traced_char_t> argument, origin_t origin) {
    result.push_back({'"', origin});
    bool is_escaped = false;
    for (const traced_char_t& traced : argument) {
        if (traced.c == '"' && !is_escaped) result.push_back({'\\', origin});
        result.push_back(traced);
        is_escaped = traced.c == '\\' && !is_escaped;
    }
    result.push_back({'"', origin});
}

// Takes a "##" and the white space around it off the front of the text, if it is there.
bool take_paste_operator(std::string_view& text) {
    constexpr std::string_view SPACE = " \t\v\f\r";
    const size_t start = text.find_first_not_of(SPACE);
    if (start == text.npos || !text.substr(start).starts_with("##")) return false;
    text.remove_prefix(std::min(text.find_first_not_of(SPACE, start + 2), text.size()));
    return true;
}

void fill_in(std::string_view text, const arguments_t& arguments, origin_t origin) {
    const int start = result.size();
    quote_tracker_t quotes;
    bool follows_paste = false;
    while (!text.empty() && !lex_fatal) {
        const char c = text[0];
        const int parameter = c == PARAMETER_MARK ? text[1] - FIRST_PARAMETER : -1;
        text.remove_prefix(c == PARAMETER_MARK ? 2 : 1);
        if (parameter < 0) {
            result.push_back({c, origin});
            quotes.pass(c);
        } else if (result.size() > start && result.back().c == '#') {
            result.pop_back();
            append_quoted(arguments[parameter], origin);
        } else if (follows_paste) {
            result.append(arguments[parameter]);
        } else {
            append_expanded(arguments, parameter);
        }
        // A run of white space has been looked past already, from the character before it.
        follows_paste = !quotes.is_inside() && !is_space(c) && take_paste_operator(text);
        if (result.size() - start > MAX_EXPANSION) lexerror("Macro expansion overflow");
    }
}

// False after an error.
bool append_expansion(defn_t& macro, origin_t of_name) {
    const origin_t origin = begin_expansion(macro, of_name);
    if (macro.nargs == NO_PARAMETER_LIST) {
        for (const char c : macro.text) result.push_back({c, origin});
        return true;
    }
    if (nested_calls == MAX_NESTED_CALLS) return fail("Too many macro expansions");

    arguments_t arguments;
    const bool has_arguments = extract_args(macro, arguments);
    if (has_arguments) {
        ++nested_calls;
        macro.is_being_filled_in = true;
        fill_in(macro.text, arguments, origin);
        macro.is_being_filled_in = false;
        --nested_calls;
    }
    argument_text.truncate(arguments.start[0]);
    return has_arguments && !lex_fatal;
}

}  // namespace

bool expand_define(std::string_view name, const ident_hash_elem_t* entry) {
    if (!count_name() || !entry || !entry->macro) return false;
    const origin_t origin = origin_at(name.data());
    if (!may_expand(entry->macro, origin)) return false;

    // With all pushed text read, nothing refers to the earlier expansions.
    if (name.data() >= input.pushed_end) expansions.truncate(0);
    result.truncate(0);
    if (!append_expansion(*entry->macro, origin)) return false;
    add_input(result.items());
    return true;
}

void end_expansions() {
    expansions.release();
    argument_text.release();
    result.release();
}

}  // namespace varlo
