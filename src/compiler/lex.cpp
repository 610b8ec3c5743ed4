// The tokenizer's main loop, with names and operators. The rest of it is in lexer/.
#include "compiler/lex.h"

#include "base/settings.h"
#include "compiler/compiler.h"
#include "compiler/grammar.h"
#include "compiler/lexer/directives.h"
#include "compiler/lexer/function_contexts.h"
#include "compiler/lexer/input.h"
#include "compiler/lexer/literals.h"
#include "compiler/lexer/macros.h"
#include "compiler/opcodes.h"
#include "compiler/scratchpad.h"
#include "values/stralloc.h"

namespace varlo {
namespace {

constexpr size_t MAX_PASTED_TOKEN = 1024;
// The grammar accepts this nowhere.
constexpr int ILLEGAL_CHARACTER = ' ';

// The text is a view and not a copy. It also tells where the name stood, which unread and
// paste_names depend on.
struct name_t {
    std::string_view text;     // in the input
    ident_hash_elem_t* entry;  // or null
};

name_t read_name() {
    const std::string_view text = read_word();
    return {text, find_ident(text)};
}

bool expand(const name_t& name) {
    return expand_define(name.text, name.entry);
}

// Not after a macro call that has failed, where going back would only repeat the error.
void unread(const name_t& name) {
    if (input.outp == name.text.end()) input.outp -= name.text.size();
}

// Behind a "##". Returns a name that has a "#" behind it in turn. Otherwise the last piece stays in
// the input, expanded if it is a macro.
std::optional<name_t> read_piece_to_paste() {
    while (!lex_fatal) {
        do {
            skip_white_space();
        } while (skip_comment());
        const name_t name = read_name();
        // Must be looked at before expand, which may change what lies ahead in the input.
        const bool goes_on = *input.outp == '#' && !name.text.empty();
        const bool was_macro = expand(name);
        if (goes_on && !was_macro) return name;
        if (goes_on) continue;
        if (!was_macro) unread(name);
        break;
    }
    return {};
}

// Pushes the names that are joined by "##" back in front of the last piece, to be scanned as one.
void paste_names(const name_t& first) {
    // Taken before any further piece is read, while the first name is still where it was found.
    const origin_t origin = origin_at(first.text.data());
    char pasted[MAX_PASTED_TOKEN];
    size_t length = 0;
    for (std::optional<name_t> name = first; name; name = read_piece_to_paste()) {
        if (input.outp[0] != '#' || input.outp[1] != '#') {
            return lexerror("Single '#' in identifier -- use '##' for token pasting");
        }
        input.outp += 2;
        // Exactly 1024 characters still fit, as the text goes on with its length and needs no
        // terminator.
        if (length + name->text.size() > MAX_PASTED_TOKEN) {
            return lexerror("Pasted token is too long");
        }
        length += name->text.copy(pasted + length, name->text.size());
    }
    // A blank left between the pushed text and the last piece would split the name in two.
    skip_blanks();
    add_input({pasted, length}, origin);
}

// None when the name has been replaced in the input by other text, or after a fatal error.
std::optional<name_t> read_plain_name() {
    const name_t name = read_name();
    // The flag is tested again after expand, which may fail for good and still return false.
    if (lex_fatal || expand(name) || lex_fatal) return {};
    if (*input.outp != '#') return name;
    paste_names(name);
    return {};
}

int scan_name() {
    const std::optional<name_t> name = read_plain_name();
    if (!name) return NO_TOKEN;
    ident_hash_elem_t* entry = name->entry;
    // An entry may exist without a meaning, for instance for a macro alone. The parser sees such a
    // name as new, and gets a copy since the text belongs to the input.
    if (!entry || !entry->has_meaning()) {
        yylval.string = scratch_copy(name->text);
        return NEW_NAME;
    }
    if (entry->token & IHE_RESWORD) {
        yylval.type = entry->sem_value;
        return entry->token & IHE_TOKEN_MASK;
    }
    yylval.ihe = entry;
    return KNOWN_NAME;
}

int with_value(int token, int value) {
    yylval.number = value;
    return token;
}

// The value of the FUNC_REF_OPEN that a name just read after "(:" makes, if it makes one.
std::optional<int> function_reference(const ident_hash_elem_t* entry) {
    if (!entry || (entry->token & IHE_RESWORD)) return {};
    const char* next = input.outp;
    while (is_space(*next)) ++next;
    // A "::" behind the name is the scope operator and does not close the pointer.
    const bool ends_here = next[0] == ':' && next[1] != ':';
    if (!ends_here && *next != ',') return {};

    const defined_name_t& meanings = entry->dn;
    // Variables count only when the pointer closes at once. In (: x, 1 :) a local x is passed over
    // in favour of a function x. The order is local, global, function, simulated efun, efun.
    if (ends_here && meanings.local_num >= 0) {
        return pack_pointer(meanings.local_num, FP_LOCAL_VARIABLE);
    }
    if (ends_here && meanings.global_num >= 0) {
        return pack_pointer(meanings.global_num, FP_GLOBAL_VARIABLE);
    }
    if (meanings.function_num >= 0) return pack_pointer(meanings.function_num, FP_LOCAL);
    if (meanings.simul_num >= 0) return pack_pointer(meanings.simul_num, FP_SIMUL);
    if (meanings.efun_num >= 0) return pack_pointer(meanings.efun_num, FP_EFUN);
    return {};
}

// Behind "(:". A pointer to something by its name is one token; any other has code of its own.
int scan_function_opening() {
    // Goes round again when a macro has been replaced, so that (: NAME :) is judged by what NAME
    // expands to.
    for (skip_white_space(); is_name_start(*input.outp); skip_white_space()) {
        const std::optional<name_t> name = read_plain_name();
        if (lex_fatal) return NO_TOKEN;
        if (!name) continue;
        if (const std::optional<int> reference = function_reference(name->entry)) {
            skip_white_space();
            return with_value(FUNC_REF_OPEN, *reference);
        }
        // The name becomes the first token of the code inside, so it has to be scanned again.
        unread(*name);
        break;
    }
    // Only a pointer with code of its own gets a context. The one-token form above returns without
    // one.
    push_function_context();
    return FUNCTION_OPEN;
}

int scan_open_parenthesis() {
    skip_white_space();
    if (accept_char('{')) return ARRAY_OPEN;
    if (accept_char('[')) return MAPPING_OPEN;
    // In "(::create())" the colons belong to the scope operator, so this is a plain parenthesis.
    if (input.outp[0] != ':' || input.outp[1] == ':') return '(';
    ++input.outp;
    return scan_function_opening();
}

// For "<<=" the caller has taken "<<", and this takes the "=" and returns ASSIGN_OP with F_LSH_EQ.
// Without the "=" the token stands alone and yylval is left as it was.
int assignment_or(int token, Opcode assignment) {
    return accept_char('=') ? with_value(ASSIGN_OP, assignment) : token;
}

int scan_less() {
    if (accept_char('<')) return assignment_or(SHIFT_LEFT, F_LSH_EQ);
    // A bare "<" is a token of its own, whereas a bare ">" comes as REL_OP with F_GT.
    return accept_char('=') ? with_value(REL_OP, F_LE) : '<';
}

int scan_greater() {
    if (accept_char('>')) return assignment_or(SHIFT_RIGHT, F_RSH_EQ);
    return with_value(REL_OP, accept_char('=') ? F_GE : F_GT);
}

int scan_minus() {
    if (accept_char('>')) return ARROW;
    return accept_char('-') ? DECREMENT : assignment_or('-', F_SUB_EQ);
}

int illegal_character(char c) {
    yyerrorf("Illegal character (hex %02x) '%c'", static_cast<unsigned char>(c), c);
    return ILLEGAL_CHARACTER;
}

int scan_dots() {
    if (!accept_char('.')) return illegal_character('.');
    return accept_char('.') ? ELLIPSIS : RANGE;
}

int scan_hash() {
    // The "#" is at outp[-1], so outp[-2] is the character before it. A directive must begin its
    // line: even a blank in front makes the "#" illegal.
    if (input.outp[-2] != '\n') return illegal_character('#');
    handle_directive();
    return NO_TOKEN;
}

int scan_punctuation() {
    // The character is consumed before the switch, so every helper called from it looks at the one
    // behind.
    const char c = *input.outp++;
    switch (c) {
        case ')':
        case ',':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~': return c;
        case '(': return scan_open_parenthesis();
        case '=': return accept_char('=') ? EQUAL : with_value(ASSIGN_OP, F_ASSIGN);
        case '!': return accept_char('=') ? NOT_EQUAL : LOGICAL_NOT;
        case '+': return accept_char('+') ? INCREMENT : assignment_or(c, F_ADD_EQ);
        case '-': return scan_minus();
        case '*': return assignment_or(c, F_MULT_EQ);
        case '/': return assignment_or(c, F_DIV_EQ);
        case '%': return assignment_or(c, F_MOD_EQ);
        case '^': return assignment_or(c, F_XOR_EQ);
        case '&': return accept_char('&') ? LOGICAL_AND : assignment_or(c, F_AND_EQ);
        case '|': return accept_char('|') ? LOGICAL_OR : assignment_or(c, F_OR_EQ);
        case '<': return scan_less();
        case '>': return scan_greater();
        case ':': return accept_char(':') ? int{SCOPE} : c;
        case '.': return scan_dots();
        case '$': return scan_dollar();
        case '#': return scan_hash();
        default: return illegal_character(c);
    }
}

// The end of an included file yields no token, and scanning goes on in the file that included it.
// Only the end of the outermost file reaches the check for open conditionals and YYEOF.
int scan_end_of_file() {
    // Here the text stopped because a line was too long, which must not pass for a proper end of
    // the program.
    if (input.ends_at_long_line) {
        lexerror("Line too long.");
        return NO_TOKEN;
    }
    if (leave_include()) return NO_TOKEN;
    input.end_was_read = true;
    report_open_conditionals();
    return YYEOF;
}

int scan_token() {
    skip_white_space();
    const char next = *input.outp;
    if (is_name_start(next)) return scan_name();
    if (is_digit(next)) return scan_number();
    switch (next) {
        case '"': return scan_string();
        case '\'': return scan_character_constant();
        case '@': return scan_block();
        // Only a "/" that starts no comment is an operator.
        case '/': return skip_comment() ? NO_TOKEN : scan_punctuation();
        // A zero byte marks the end of the buffer but may also stand in the source, where it is an
        // illegal character.
        case '\0': return at_end_of_file() ? scan_end_of_file() : scan_punctuation();
        default: return scan_punctuation();
    }
}

// For std/room.c, __FILE__ is "/std/room.c" and __DIR__ is "/std/" with its final slash. The view
// points into path, which is therefore freed last.
void define_file_macros() {
    const char* path = add_slash(current_file);
    const std::string_view file = path;
    add_quoted_define("__FILE__", file);
    add_quoted_define("__DIR__", file.substr(0, file.rfind('/') + 1));
    free_malloced_string(path);
}

}  // namespace

// NO_TOKEN means that input was consumed or replaced without a result, so scanning goes on. After
// a fatal error the parser is told that the file has ended.
int yylex() {
    while (!lex_fatal) {
        const int token = scan_token();
        if (token != NO_TOKEN) return token;
    }
    return YYEOF;
}

// The name in current_file must be set before the call, as the file macros are made from it.
void start_new_file(int fd) {
    lex_fatal = false;
    pragmas = PRAGMA_STRICT_TYPES;
    current_line = 1;
    current_line_base = current_line_saved = 0;
    reset_function_contexts();
    define_file_macros();

    start_input();
    read_input_file(fd);
    const std::string_view global_include = text_setting(Setting::global_include_file);
    // Comes after the file itself has been read in, so that the include is opened on top of it.
    if (!global_include.empty()) include_global_file(global_include);
}

// Has to cope with a compile that stopped anywhere, with includes, conditionals or function
// pointers still open.
void end_new_file() {
    end_includes();
    end_conditionals();
    end_expansions();
    free_defines();
    end_input();
    reset_function_contexts();
}

}  // namespace varlo
