// The macros that every file sees.

#include "base/errors.h"
#include "base/limits.h"
#include "base/settings.h"
#include "base/version.h"
#include "compiler/lexer/macros.h"
#include "values/growing_array.h"

namespace varlo {
namespace {

constexpr size_t MAX_FLAG_VALUE = 4095;

struct numeric_option_t {
    const char* name;
    int value;
};

// add_predefines() turns each value into decimal digits, so LPC code that uses
// __LARGE_STRING_SIZE__ reads the number 1000.
constexpr numeric_option_t numeric_options[] = {
    {"__APPLY_CACHE_BITS__", APPLY_CACHE_BITS},
    {"__CALLOUT_CYCLE_SIZE__", CALLOUT_CYCLE_SIZE},
    {"__CFG_EVALUATOR_STACK_SIZE__", EVALUATOR_STACK_SIZE},
    {"__CFG_LIVING_HASH_SIZE__", LIVING_HASH_SIZE},
    {"__CFG_MAX_CALL_DEPTH__", MAX_CALL_DEPTH},
    {"__CFG_MAX_LOCAL_VARIABLES__", MAX_LOCAL_VARIABLES},
    {"__HEARTBEAT_INTERVAL__", HEARTBEAT_INTERVAL},
    {"__HEART_BEAT_CHUNK__", HEART_BEAT_CHUNK},
    {"__LARGEST_PRINTABLE_STRING__", LARGEST_PRINTABLE_STRING},
    {"__LARGE_STRING_SIZE__", 1000},
    {"__MAX_SAVE_SVALUE_DEPTH__", MAX_SAVE_SVALUE_DEPTH},
    {"__MESSAGE_BUFFER_SIZE__", MESSAGE_BUFFER_SIZE},
    {"__SMALL_STRING_SIZE__", 100},
};

// These have no text. LPC code tests them with #ifdef.
constexpr const char* features[] = {
    "VARLO",
    "HAS_DEBUG_LEVEL",
    "HAS_PRINTF",
    "HAS_RUSAGE",
    "__ARRAY_RESERVED_WORD__",
    "__ARRAY_STATS__",
    "__CACHE_STATS__",
    "__CALLOUT_HANDLES__",
    "__CHECK_MEMORY__",
    "__CUSTOM_CRYPT__",
    "__DEBUGMALLOC_EXTENSIONS__",
    "__DEBUGMALLOC__",
    "__DO_MSTATS__",
    "__INTERACTIVE_CATCH_TELL__",
    "__LAZY_RESETS__",
    "__LOG_CATCHES__",
    "__MUDLIB_ERROR_HANDLER__",
    "__NEXT_MALLOC_DEBUG__",
    "__NONINTERACTIVE_STDERR_WRITE__",
    "__NO_ANSI__",
    "__NO_LIGHT__",
    "__NO_WIZARDS__",
    "__OPCPROF__",
    "__PACKAGE_CONTRIB__",
    "__PACKAGE_DEVELOP__",
    "__PACKAGE_MATH__",
    "__PACKAGE_MATRIX__",
    "__PACKAGE_MUDLIB_STATS__",
    "__PACKAGE_PARSER__",
    "__PACKAGE_SOCKETS__",
    "__PRIVS__",
    "__RECEIVE_SNOOP__",
    "__RESTRICTED_ED__",
    "__SANE_EXPLODE_STRING__",
    "__SMALLOC__",
    "__STRING_STATS__",
    "__STRIP_BEFORE_PROCESS_INPUT__",
    "__SUPPRESS_ARGUMENT_WARNINGS__",
    "__THIS_PLAYER_IN_CALL_OUT__",
    "__TRAP_CRASHES__",
};

// The -D flags, until add_predefines() has taken them.
growing_array_t<const char*> lpc_predefs{TAG_TEMPORARY, "add_command_line_define"};

// Splits a flag at its first "=": "A=b=c" defines A as b=c, and "A" alone defines it without a
// text. The value is used as it stands, so a string has to bring its own quotes.
void define_from_flag(std::string_view flag) {
    const std::string_view name = flag.substr(0, flag.find('='));
    // For "A" alone, name.size() + 1 is 2, which is past the end, and substr() would throw. With
    // min() it is 1, and the rest is empty.
    const std::string_view rest = flag.substr(std::min(name.size() + 1, flag.size()));
    const auto is_printable = [](char c) { return c >= ' ' && c <= '~'; };
    // The value ends before the first character that is not between a space and "~". Its length is
    // checked only after this cut.
    const std::string_view value(rest.begin(),
                                 std::find_if_not(rest.begin(), rest.end(), is_printable));
    if (name.size() > MAX_MACRO_NAME) fatal("NSIZE exceeded");
    if (value.size() > MAX_FLAG_VALUE) fatal("MLEN exceeded");
    // A flag without a name, such as "=5", is dropped without a message.
    if (!name.empty()) add_predefine(name, value);
}

}  // namespace

// Keeps only the pointer, so the flag's characters must stay valid until add_predefines() has run.
// A flag has to be added before that call, which is where the list is read.
void add_command_line_define(const char* flag) {
    lpc_predefs.push_back(flag);
}

// The flags are taken last, and add_predefine() replaces what is already predefined, so a flag can
// override any macro that is set here.
void add_predefines(int first_port) {
    for (const char* feature : features) add_predefine(feature, "");
    for (const auto& [name, value] : numeric_options) {
        // The digits belong to a temporary that ends with this statement, which is long enough
        // because add_predefine() copies them.
        add_predefine(name, number_text(value).view());
    }
    add_predefine("__PORT__", number_text(first_port).view());
    // Has no quotes, so it expands to a name that is scanned again, whereas the quoted values
    // below expand to string literals.
    add_predefine("__DEFAULT_PRAGMAS__", "PRAGMA_STRICT_TYPES");
    add_quoted_predefine("__SAVE_EXTENSION__", ".o");
    add_quoted_predefine("__CONFIG_FILE_DIR__", "./");
    add_quoted_predefine("__VERSION__", get_version());
    add_quoted_predefine("__ARCH__", ARCHITECTURE);
    add_quoted_predefine("__COMPILER__", VARLO_COMPILER);
    add_quoted_predefine("__OPTIMIZATION__", VARLO_OPTIMIZATION);
    add_quoted_predefine("MUD_NAME", text_setting(Setting::mud_name));

    // Backwards, so that the first of two flags for one name wins.
    while (!lpc_predefs.empty()) define_from_flag(lpc_predefs.pop_back());
    lpc_predefs.release();
}

}  // namespace varlo
