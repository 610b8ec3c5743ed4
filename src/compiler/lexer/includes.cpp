// #include: finding the file, and keeping the lines of the compile apart by file.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/regular_files.h"
#include "compiler/compiler.h"
#include "compiler/lexer/directives.h"
#include "compiler/lexer/macros.h"
#include "compiler/upcalls.h"
#include "values/marks.h"
#include "values/stralloc.h"

namespace varlo {
namespace {

constexpr int MAX_INCLUDE_DEPTH = 31;
constexpr size_t MAX_INCLUDE_NAME = 924;
// Only macros that name each other in a circle get this far.
constexpr int MAX_MACROS_FOLLOWED = 25001;

// A file that waits for the one that it includes.
struct incstate_t {
    input_t input;
    const char* file;  // shared
    int file_id;
    int line;  // of the directive
};
// The first incnum entries are in use, the outermost first, so entry 0 is the main file whenever
// something is included.
std::array<incstate_t, MAX_INCLUDE_DEPTH> including;
int incnum = 0;

// Shared strings. An empty one is the root of the mudlib.
growing_array_t<const char*> inc_list{TAG_INCLUDE_LIST, "set_inc_list"};

// A path from the root of the mudlib. One that has been cut is too long to be opened.
class include_path_t {
public:
    explicit include_path_t(std::string_view directory) : end_(append(text_, directory)) {}

    const char* text() const { return text_; }
    bool empty() const { return end_ == text_; }

    void clear() { end_ = append(text_, ""); }

    // Adds "b.h" to "a" as "a/b.h". On an empty path the leading slashes are dropped instead, so
    // that the result stays relative to the root.
    void descend(std::string_view name) {
        if (empty()) {
            name.remove_prefix(std::min(name.find_first_not_of('/'), name.size()));
        } else {
            end_ = append(end_, "/");
        }
        end_ = append(end_, name);
    }

    // Cuts the path at its last slash: "a/b/c.h" becomes "a/b", and "c.h" becomes empty.
    void ascend() {
        const size_t slash = std::string_view(text_, end_).rfind('/');
        end_ = append(slash == std::string_view::npos ? text_ : text_ + slash, "");
    }

private:
    char* append(char* at, std::string_view more) { return strput(at, std::end(text_), more); }

    char text_[PATH_MAX + 1];
    char* end_;
};

// Resolves a name against the directory of the current file. One that would leave the mudlib gives
// an empty path.
void merge(std::string_view name, include_path_t& path) {
    // Drops the file's own name and leaves its directory. From "std/room/a.c", the name
    // "../inc/x.h" goes through "std/room", "std" and "std/inc" to "std/inc/x.h".
    path.ascend();
    if (name.starts_with('/')) path.clear();
    for (size_t slash; (slash = name.find('/')) != name.npos; name.remove_prefix(slash + 1)) {
        const std::string_view part = name.substr(0, slash);
        if (part == "..") {
            if (path.empty()) return;
            path.ascend();
        } else if (part != "." && !part.empty()) {
            path.descend(part);
        }
    }
    path.descend(name);
}

void enter_include(int fd, const char* path) {
    // Taken before keep_newline() counts the directive's newline.
    const int line = current_line;
    keep_newline();
    // The copy of input now owns the including file's block. It has to be made before
    // read_input_file() overwrites input.
    including[incnum++] = {input, current_file, current_file_id, line};

    save_file_info(current_file_id, line - current_line_saved);
    current_line_base += line;
    current_line_saved = 0;
    current_line = 1;
    current_file = make_shared_string(path);
    current_file_id = add_program_file(path);
    read_input_file(fd);
}

void return_to_including_file() {
    const incstate_t& outer = including[--incnum];
    // Frees the included file's block and takes back the saved one.
    resume_input(outer.input);
    free_string(current_file);
    current_file = outer.file;
    current_file_id = outer.file_id;
    current_line_saved = outer.line;
    current_line_base += current_line - outer.line;
    current_line = outer.line + 1;
}

bool try_to_include(const include_path_t& path) {
    const int fd = open_regular_file(path.text(), O_RDONLY);
    if (fd < 0) return false;
    enter_include(fd, path.text());
    // The text has been read into memory by now, so the descriptor is not needed while the file is
    // compiled.
    close(fd);
    return true;
}

// A quoted name is tried next to the current file first. After that the include directories are
// tried in order, and the first file that opens wins.
bool inc_open(std::string_view name, bool check_local) {
    if (check_local) {
        include_path_t path(current_file);
        merge(name, path);
        if (try_to_include(path)) return true;
    }
    // descend() does not resolve "..", so a name that contains it is not looked for in the include
    // directories.
    if (name.find("..") != name.npos) return false;
    // Stopping at the first success matters, because try_to_include() has already entered the
    // file.
    return std::any_of(inc_list.begin(), inc_list.end(), [&](const char* directory) {
        include_path_t path(directory);
        path.descend(name);
        return try_to_include(path);
    });
}

bool is_delimited(std::string_view argument) {
    return argument.starts_with('"') || argument.starts_with('<');
}

// Lets "#include FILE" work when FILE is defined as "a.h", directly or through further macros.
// When a name leads nowhere, its text is returned as it is, and include_file() reports the missing
// quote.
std::string_view follow_macros(std::string_view argument) {
    for (int followed = 0; followed < MAX_MACROS_FOLLOWED && !is_delimited(argument); ++followed) {
        const defn_t* macro = lookup_define(trimmed(argument));
        if (!macro || macro->nargs != NO_PARAMETER_LIST || !charge_input(1)) break;
        argument = without_leading_space(macro->text);
    }
    return argument;
}

// report decides how grave a failure is: yyerror for an #include in the source, lexerror for the
// global file, where it ends the input.
void include_file(std::string_view argument, void (*report)(const char*)) {
    argument = follow_macros(argument);
    if (!is_delimited(argument)) return report("Missing leading \" or < in #include");
    const bool is_quoted = argument.front() == '"';
    argument.remove_prefix(1);

    const size_t length = argument.find(is_quoted ? '"' : '>');
    if (length == argument.npos) return report("Missing trailing \" or > in #include");
    // Measures everything behind the opening quote or bracket, not just the name.
    if (argument.size() > MAX_INCLUDE_NAME) return report("Include name too long.");
    // Tested before a file is opened, since enter_include() stores into the array unchecked.
    if (incnum == MAX_INCLUDE_DEPTH) return report("Maximum include depth exceeded.");
    if (inc_open(argument.substr(0, length), is_quoted)) return;

    char message[MAX_TOKEN_LENGTH];
    std::snprintf(message, sizeof message, "Cannot #include %.*s", static_cast<int>(length),
                  argument.data());
    report(message);
}

[[noreturn]] void refuse_to_start(const char* why) {
    std::fputs(why, stderr);
    std::exit(-1);
}

void add_include_directory(std::string_view directory) {
    // Paths are relative to the root of the mudlib, so "/" turns into the empty string that stands
    // for the root itself.
    if (directory.starts_with('/')) directory.remove_prefix(1);
    if (!legal_path(inc_list.push_back(make_shared_string(directory)))) {
        refuse_to_start("'include dirs' must give paths without any '..'\n");
    }
}

}  // namespace

void handle_include(std::string_view argument) {
    include_file(argument, yyerror);
}

void include_global_file(std::string_view argument) {
    current_line = 0;
    include_file(argument, lexerror);
}

bool leave_include() {
    if (incnum == 0) return false;
    // Has to come before the return, which replaces the file number and both line counts.
    save_file_info(current_file_id, current_line - current_line_saved);
    return_to_including_file();
    nexpands = 0;
    return true;
}

// Frees the blocks and names of the included files as it goes, but unlike leave_include() saves no
// line information.
void end_includes() {
    while (incnum > 0) return_to_including_file();
}

const char* main_file_name() {
    return incnum > 0 ? including[0].file : current_file;
}

void set_inc_list(const char* directories) {
    if (!directories) {
        refuse_to_start(
            "The config string 'include dirs' must bet set.\n"
            "It should contain a list of all directories to be searched\n"
            "for include files, separated by a ':'.\n");
    }
    std::string_view rest = directories;
    for (size_t colon; (colon = rest.find(':')) != rest.npos; rest.remove_prefix(colon + 1)) {
        add_include_directory(rest.substr(0, colon));
    }
    // No ':' ends the last directory, so the loop leaves it over. A list without a ':' is added
    // whole here.
    add_include_directory(rest);
}

// The predefined macros are marked with their identifiers.
void mark_all_defines() {
    claim_block(inc_list.data(), TAG_INCLUDE_LIST);
    for (const char* directory : inc_list) mark_string(directory);
    // Entries from incnum on are left over from includes that have ended, and their strings are no
    // longer held there.
    for (const incstate_t& outer : std::span(including).first(incnum)) mark_string(outer.file);
}

}  // namespace varlo
