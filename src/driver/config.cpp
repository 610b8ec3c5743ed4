/*
 * Reads the driver's settings from a text file at start, and hands them out by index afterwards.
 * set_defaults() first loads the useful lines into one array, and the readers then search that
 * array by key, so the order of lines matters only between lines with the same key. Found values
 * point into the array, so texts are copied and numbers parsed before it is released. The ports
 * come last because they use a number setting already stored. A file that cannot be used ends the
 * process through refuse_to_start().
 */
#include "driver/config.h"

#include <strings.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/settings.h"
#include "base/text.h"
#include "driver/main.h"
#include "network/comm.h"
#include "values/growing_array.h"
#include "values/marks.h"

namespace varlo {
namespace {

// Decides what a missing value does: nothing, a warning on stderr, or the end of the process.
enum class Need { optional, warn, required };

// A number setting takes fixed_value when the file gives it none, which is 0 for rows that have a
// key.
struct setting_row_t {
    const char* key;  // null when no line can set it
    Need need;
    int fixed_value;
};

// Indexed by Setting, so the rows must stand in the order of its values, with the texts before the
// numbers.
constexpr setting_row_t setting_rows[] = {
#define TEXT_SETTING(name, key, need) {key, Need::need, 0},
#define NUMBER_SETTING(name, key, need) {key, Need::need, 0},
#define FIXED_SETTING(name, value) {nullptr, Need::optional, value},
#include "base/settings.def"
};

// What the memory reports call the block of each text.
constexpr const char* text_descriptions[NUM_TEXT_SETTINGS] = {
    "config file: mn",  "config file: asi", "config file: mld", "config file: bd",
    "config file: ld",  "config file: id",  "config file: sbd", "config file: mf",
    "config file: sef", "config file: sf",  "config file: dlf", "config file: dem",
    "config file: dfm", "config file: gif", "config file: mi"};

struct port_kind_name_t {
    const char* word;
    PortKind kind;
};

constexpr port_kind_name_t port_kinds[] = {
    {"telnet", PORT_TELNET}, {"binary", PORT_BINARY}, {"ascii", PORT_ASCII}, {"MUD", PORT_MUD}};

// While the file is being read, its lines without their newlines.
using line_t = std::array<char, MAX_CONFIG_LINE + 1>;
growing_array_t<line_t> lines{TAG_CONFIG, "read_config_file"};

const setting_row_t& row_of(Setting which) {
    return setting_rows[static_cast<int>(which)];
}

// Tries the name as given, then the same name below the working directory, so "/etc/x" is also
// sought as ".///etc/x".
std::FILE* open_config_file(const char* name) {
    char fallback[PATH_MAX + 8];
    std::snprintf(fallback, sizeof fallback, "%s/%s", "./", name);
    for (const char* path : {name, static_cast<const char*>(fallback)}) {
        std::FILE* file = std::fopen(path, "r");
        if (!file) continue;
        std::fprintf(stderr, "using config file: %s\n", path);
        return file;
    }
    refuse_to_start("*Error: couldn't find or open config file: '%s'\n", name);
}

void read_config_file(std::FILE* file) {
    char piece[4 * MAX_CONFIG_LINE];
    while (std::fgets(piece, sizeof piece, file)) {
        // The buffer is longer than the limit, so an overlong line is noticed here instead of
        // being split into two that look valid. The newline counts towards the limit.
        if (std::strlen(piece) > MAX_CONFIG_LINE) {
            refuse_to_start("*Error in config file: line too long:\n%s...\n", piece);
        }
        if (piece[0] == '#' || piece[0] == '\n') continue;
        // The new element is filled with zeros, which ends the copied text.
        std::copy_n(piece, std::strcspn(piece, "\n"), lines.push_back({}).data());
    }
}

const char* skip_space(const char* text) {
    while (is_space(*text)) ++text;
    return text;
}

bool is_text(const char* value) {
    return *value != '\0';
}

// Looks only at an optional sign and one digit: "-5" and "12abc" pass, "-" does not.
bool is_number(const char* value) {
    return is_digit(*value == '-' || *value == '+' ? value[1] : value[0]);
}

// What follows the colon if the line has this key, or null. A blank in the key stands for any run
// of white space, even none.
const char* value_in_line(const char* line, std::string_view key) {
    // The key "port number" fits "port number : 4000" and "portnumber:4000". A line that ends
    // early fails on its terminating zero, so the scan stays inside the text.
    for (const char expected : key) {
        if (expected == ' ') {
            line = skip_space(line);
        } else if (*line++ != expected) {
            return nullptr;
        }
    }
    line = skip_space(line);
    return *line == ':' ? skip_space(line + 1) : nullptr;
}

// The first acceptable value that a line gives for the key, or null.
const char* scan_config_line(const char* key, Need need, bool (*acceptable)(const char*)) {
    for (const line_t& line : lines) {
        const char* value = value_in_line(line.data(), key);
        // A line with the right key but an unacceptable value is passed over, and a later one may
        // still serve. If none does, the key is reported as missing.
        if (value && acceptable(value)) return value;
    }
    if (need == Need::required) {
        refuse_to_start("*Error in config file.  Missing line:\n\t%s \n", key);
    }
    if (need == Need::warn) {
        std::fprintf(stderr, "*Warning: Missing line in config file:\n\t%s \n", key);
    }
    return nullptr;
}

const char* find_value(const setting_row_t& row, bool (*acceptable)(const char*)) {
    return row.key ? scan_config_line(row.key, row.need, acceptable) : nullptr;
}

void read_text_settings() {
    for (int i = 0; i < NUM_TEXT_SETTINGS; ++i) {
        const char* value = find_value(setting_rows[i], is_text);
        // A missing text becomes an allocated empty string, so every entry can be read and freed
        // alike.
        config_str[i] = int_alloc_cstring(value ? value : "", text_descriptions[i]);
    }
}

void quote_global_include_file() {
    // A reference to the stored pointer, so the assignment below replaces the setting itself.
    const char*& name = text_setting(Setting::global_include_file);
    if (name[0] == '\0' || name[0] == '"' || name[0] == '<') return;
    std::fprintf(stderr, "Missing '\"' or '<' around global include file name; adding quotes.\n");
    // Room for the longest line, two quotes and the terminating zero.
    char quoted[MAX_CONFIG_LINE + 3];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", name);
    debugfree(name);
    name = int_alloc_cstring(quoted,
                             text_descriptions[static_cast<int>(Setting::global_include_file)]);
}

PortKind find_port_kind(const char* word, int (*compare)(const char*, const char*)) {
    for (const port_kind_name_t& known : port_kinds) {
        if (compare(word, known.word) == 0) return known.kind;
    }
    return PORT_NONE;
}

// Read apart from the other numbers because the file gives a word, which is stored as a port kind.
// Case is ignored here, unlike in the external_port lines.
void read_fd6_kind() {
    const char* word = find_value(row_of(Setting::fd6_kind), is_text);
    if (!word) return;
    setting(Setting::fd6_kind) = find_port_kind(word, strcasecmp);
    if (setting(Setting::fd6_kind) == PORT_NONE) {
        std::fprintf(stderr, "Unknown port type for fd6 kind.  fd6 support disabled.\n");
    }
}

void read_number_settings() {
    for (int i = NUM_TEXT_SETTINGS; i < NUM_SETTINGS; ++i) {
        const auto which = static_cast<Setting>(i);
        if (which == Setting::fd6_kind) continue;
        const char* value = find_value(row_of(which), is_number);
        // Rows without a key find no value, and so get their fixed one.
        setting(which) = value ? parse_int(value) : row_of(which).fixed_value;
    }
}

const char* find_port_line(int slot) {
    char key[32];
    // Slots count from 0 and keys from 1, so slot 0 reads "external_port_1".
    std::snprintf(key, sizeof key, "external_port_%d", slot + 1);
    return scan_config_line(key, Need::optional, is_text);
}

// Splits a value such as "telnet 4000" at the white space. A missing number or an unknown kind
// stops the start.
void parse_port(const char* value, port_def_t* port) {
    line_t word{};
    const char* end_of_word = std::find_if(value, value + std::strlen(value), is_space);
    std::copy(value, end_of_word, word.data());
    const char* number = skip_space(end_of_word);
    if (!is_number(number)) refuse_to_start("Syntax error in port specification\n");

    port->port = parse_int(number);
    port->kind = find_port_kind(word.data(), std::strcmp);
    if (port->kind == PORT_NONE) {
        refuse_to_start("Unknown kind of external port: %s\n", word.data());
    }
}

// A "port number" line takes the first slot.
bool read_port_number() {
    // Only asks whether such a line exists. The number comes from the setting, so
    // read_number_settings() must have run.
    if (!find_value(row_of(Setting::port_number), is_number)) return false;
    const int number = setting(Setting::port_number);
    external_port[0].kind = PORT_TELNET;
    external_port[0].port = number;
    if (const char* ignored = find_port_line(0)) {
        std::fprintf(stderr,
                     "Warning: external_port_1 already defined to be 'telnet %i' by the line\n"
                     "    'port number : %i'; ignoring the line 'external_port_1 : %s'\n",
                     number, number, ignored);
    }
    return true;
}

void read_ports() {
    // Starts at slot 1 when the first is taken, so external_port_1 cannot overwrite it.
    for (int slot = read_port_number() ? 1 : 0; slot < std::ssize(external_port); ++slot) {
        if (const char* value = find_port_line(slot)) parse_port(value, &external_port[slot]);
    }
}

}  // namespace

// Does not return, and callers rely on that to go on as if their check had passed.
void refuse_to_start(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::exit(EXIT_REFUSED);
}

void set_defaults(const char* file_name) {
    std::FILE* file = open_config_file(file_name);
    read_config_file(file);
    std::fclose(file);

    read_text_settings();
    quote_global_include_file();
    read_fd6_kind();
    read_number_settings();
    read_ports();
    // Pointers found by the scan end here, so no setting may keep one.
    lines.release();
}

// An index outside the table gives an empty result. Below NUM_TEXT_SETTINGS it yields a string,
// above that a number.
std::optional<svalue_t> get_config_item(int index) {
    if (index < 0 || index >= NUM_SETTINGS) return std::nullopt;
    const auto which = static_cast<Setting>(index);
    return index < NUM_TEXT_SETTINGS ? constant_string_cell(text_setting(which))
                                     : number_cell(setting(which));
}

void mark_config() {
    for (const char* text : config_str) claim_block(text, TAG_STRING);
    mark_string(default_fail_message);
}

}  // namespace varlo
