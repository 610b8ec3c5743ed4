/*
 * Saves the current object's variables as lines of text and reads them back. Both directions go
 * through for_each_global(), which gives each variable its runtime index and tells whether it is
 * static. A save writes a temporary file, brings it to disk and only then renames it over the old
 * one. A restore reads the whole file into memory, maps names to variables, and then takes the
 * text line by line. Stack entries own the temporary strings and cleanups, so an error raised
 * midway releases them.
 */
#include "driver/save_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/log.h"
#include "base/regular_files.h"
#include "compiler/program.h"
#include "driver/paths.h"
#include "driver/value_text.h"
#include "values/stack.h"
#include "values/word_map.h"

namespace varlo {

namespace {

constexpr std::string_view SAVE_EXTENSION = ".o";
constexpr std::string_view SOURCE_EXTENSION = ".c";
constexpr size_t MAX_NAME_LENGTH = 99;

struct global_t {
    const char* name;
    int index;
    bool declared_static;
    bool inherited_static;

    bool is_saved() const { return !declared_static && !inherited_static; }
};

// Calls visit(global) in the order of the runtime indexes.
template <class Visit>
void for_each_global(const program_t* prog, Visit&& visit, int offset = 0, int modifiers = 0) {
    for (const inherit_t& parent : prog->inherits()) {
        // The modifiers add up on the way down, so one static inherit marks the variables of all
        // programs below it.
        for_each_global(parent.prog, visit, offset + parent.variable_index_offset,
                        modifiers | parent.type_mod);
    }
    // A program's own variables lie behind those it inherits. At offset 4, with 6 variables of
    // which 2 are its own, they get the indexes 8 and 9.
    const int first = offset + prog->num_variables_total - prog->num_variables_defined;
    for (int i = 0; i < prog->num_variables_defined; ++i) {
        visit(global_t{prog->variable_table[i], first + i,
                       (prog->variable_types[i] & DECL_NOSAVE) != 0,
                       (modifiers & DECL_NOSAVE) != 0});
    }
}

// The string belongs to the stack, so the pointer is good only until the caller pops it.
const char* push_joined(std::string_view stem, std::string_view extension) {
    char* name = int_new_string(stem.size() + extension.size(), "save_object");
    std::ranges::copy(extension, std::ranges::copy(stem, name).out);
    push_malloced_string(name);
    return name;
}

// Null when the master refuses.
const char* check_save_path(std::string_view file, const char* efun, Access access) {
    // One known extension is taken off before ".o" is added: "x", "x.c" and "x.o" all lead to
    // "x.o".
    if (file.ends_with(SOURCE_EXTENSION)) {
        file.remove_suffix(SOURCE_EXTENSION.size());
    } else if (file.ends_with(SAVE_EXTENSION)) {
        file.remove_suffix(SAVE_EXTENSION.size());
    }
    const char* name = push_joined(file, SAVE_EXTENSION);
    const char* path = check_valid_path(name, current_object, efun, access);
    // The joined name can go now, as the approved path does not lie in it.
    pop_stack();
    return path;
}

// Saving

bool write_header(std::FILE* file, std::string_view object_name) {
    // A clone is saved under the name of its blueprint: "a/b#12" gives the header "#/a/b.c".
    // Without a '#', rfind() gives npos and the whole name is kept.
    const std::string_view name = object_name.substr(0, object_name.rfind('#'));
    return std::fprintf(file, "#/%.*s%s\n", static_cast<int>(name.size()), name.data(),
                        name.ends_with(SOURCE_EXTENSION) ? "" : SOURCE_EXTENSION.data()) >= 0;
}

bool write_variable(std::FILE* file, const char* name, const svalue_t& value) {
    char* text = save_variable(&value, "Length miscalculated in save_object!");
    const bool written = std::fprintf(file, "%s %s\n", name, text) >= 0;
    if (!written) debug_perror("save_object: fprintf");
    free_malloced_string(text);
    return written;
}

bool write_variables(std::FILE* file, const object_t* ob, bool save_zeros) {
    bool written = true;
    for_each_global(ob->prog, [&](const global_t& global) {
        const svalue_t& value = ob->variables[global.index];
        // The walk over the variables cannot be stopped, so after a failed write the remaining
        // visits do nothing.
        if (written && global.is_saved() && (save_zeros || !is_zero(value))) {
            written = write_variable(file, global.name, value);
        }
    });
    return written;
}

// Were the text still in memory when the file takes its name, a power cut could leave neither save.
bool close_on_disk(std::FILE* file, const char* path) {
    // EINVAL is the answer of a file system that has no such thing to offer.
    const bool stored = std::fflush(file) == 0 && (fdatasync(fileno(file)) == 0 || errno == EINVAL);
    if (!stored) debug_perror("save_object", path);
    // The file is closed even when it could not be stored, since the caller has already given up
    // its pointer. A failure of either step fails the save.
    const bool closed = std::fclose(file) == 0;
    if (stored && !closed) debug_perror("save_object", path);
    return stored && closed;
}

bool write_save_file(const char* temporary, const char* path, bool save_zeros) {
    std::FILE* file = nullptr;
    cleanup_t close_file{[&] {
        if (file) std::fclose(file);
    }};
    // The handler is in place before the file is opened, and looks at the pointer only when it
    // runs.
    push_error_handler(close_file);
    file = fopen_regular_file(temporary, "w");
    if (!file || !write_header(file, current_object->name)) {
        error("Could not open /%s for a save.\n", temporary);
    }
    // The exchange sets the pointer to null before close_on_disk() closes the file, so the handler
    // does not close it a second time. If writing the variables fails, the pointer stays set and
    // popping the handler closes the file.
    const bool written = write_variables(file, current_object, save_zeros) &&
                         close_on_disk(std::exchange(file, nullptr), path);
    pop_stack();
    if (!written) debug_message("Failed to completely save file. Disk could be full.\n");
    return written;
}

bool replace_file(const char* temporary, const char* path) {
    if (std::rename(temporary, path) == 0) return true;
    debug_perror("save_object", path);
    debug_message("Failed to rename /%s to /%s\n", temporary, path);
    debug_message("Failed to save object!\n");
    return false;
}

// Restoring

bool read_exactly(int fd, char* to, size_t count) {
    while (count > 0) {
        const ssize_t got = read(fd, to, count);
        // A signal that interrupts the read is no failure, so the read is tried again.
        if (got < 0 && errno == EINTR) continue;
        // Zero means that the file ended before the size that fstat() gave, so the text would be
        // incomplete.
        if (got <= 0) return false;
        to += got;
        count -= got;
    }
    return true;
}

// A private string, or null for a file that is empty or cannot be read whole.
char* read_save_file(const char* path) {
    const int fd = open_regular_file(path, O_RDONLY);
    if (fd < 0) return nullptr;
    char* text = nullptr;
    struct stat status;
    if (fstat(fd, &status) == 0 && status.st_size > 0 && status.st_size <= INT32_MAX) {
        text = int_new_string(status.st_size, "restore_object");
        if (!read_exactly(fd, text, status.st_size)) {
            free_malloced_string(std::exchange(text, nullptr));
        }
    }
    close(fd);
    return text;
}

void clear_non_statics(object_t* ob) {
    for_each_global(ob->prog, [ob](const global_t& global) {
        if (global.is_saved()) assign_svalue(&ob->variables[global.index], &const0u);
    });
}

// The variable that a line with each name goes into: the first that is saved, and failing that the
// first that only its inherit makes static.
using targets_t = word_map_t<global_t>;

void find_targets(const program_t* prog, targets_t& targets) {
    for_each_global(prog, [&](const global_t& global) {
        if (global.declared_static) return;
        // Variable names are shared strings, so equal names have equal addresses and the address
        // can be the key.
        global_t& target = targets[address_key(global.name)];
        if (!target.name || (global.is_saved() && !target.is_saved())) target = global;
    });
}

// There is a NUL behind the line.
void restore_line(std::string_view line, const targets_t& targets, bool noclear) {
    if (line.starts_with('#')) return;
    const size_t blank = line.find(' ');
    // A line without a blank gives npos, which is above the limit too, so it is refused here. A
    // NUL is refused because the value is parsed from a bare pointer and would seem to end there.
    if (blank > MAX_NAME_LENGTH || line.find('\0') != line.npos) {
        error("restore_object(): Illegal file format.\n");
    }
    const global_t* target = targets.find(address_key(findstring(line.substr(0, blank))));
    // A line for a variable that the program does not have is skipped, so a save from before the
    // variable was removed can still be read.
    if (!target) return;

    svalue_t value;
    // The value is parsed in full before the old one is freed, so a bad line leaves its variable
    // as it was. Variables from earlier lines keep what they were given.
    if (const RestoreResult failure = restore_svalue(line.data() + blank + 1, &value)) {
        error("restore_object(): Illegal %s format while restoring %s.\n",
              name_of_failed_format(failure), target->name);
    }
    svalue_t* variable = &current_object->variables[target->index];
    int_free_svalue(variable, "restore_object");
    // A zero reads the same whether the save wrote it or left it out.
    *variable = is_zero(value) && !noclear ? const0u : value;
}

void restore_object_from_buff(char* text, bool noclear) {
    targets_t targets{TAG_TEMPORARY, "restore_object"};
    cleanup_t release_targets{[&] { targets.release(); }};
    push_error_handler(release_targets);
    find_targets(current_object->prog, targets);
    // Saved variables that the file does not mention end up as zero, unless noclear asks to keep
    // their present values.
    if (!noclear) clear_non_statics(current_object);

    // The end comes from the string's own length and not from a search for a NUL, which the file
    // may contain.
    char* const end_of_text = text + counted_text(text).size();
    for (char* line = text; line < end_of_text;) {
        // A last line without a newline ends at end_of_text, where the string's own NUL stands.
        // The step past the newline then goes beyond the end, which is why the loop compares with
        // "<".
        char* const newline = std::find(line, end_of_text, '\n');
        // A line that ends in "\r\n" loses both characters.
        const bool has_return = newline != end_of_text && newline > line && newline[-1] == '\r';
        char* const end = has_return ? newline - 1 : newline;
        *end = '\0';
        restore_line({line, end}, targets, noclear);
        line = newline + 1;
    }
    pop_stack();
}

}  // namespace

bool save_object(const char* file, bool save_zeros) {
    if (is_destructed(current_object)) return false;
    const char* path = check_save_path(file, "save_object", Access::write);
    if (!path) error("Denied write permission in save_object().\n");
    // Tested again, because the master's code ran in between and may have destructed the object.
    if (is_destructed(current_object)) return false;

    // The temporary name only adds to the path, so both files are in one directory and the rename
    // stays within it.
    const char* temporary = push_joined(path, ".tmp");
    const bool saved =
        write_save_file(temporary, path, save_zeros) && replace_file(temporary, path);
    // Whether the write or the rename failed, the old save is still in place and only the
    // temporary file has to go.
    if (!saved) unlink(temporary);
    pop_stack();
    return saved;
}

bool restore_object(const char* file, bool noclear) {
    if (is_destructed(current_object)) return false;
    const char* path = check_save_path(file, "restore_object", Access::read);
    if (!path) error("Denied read permission in restore_object().\n");
    if (is_destructed(current_object)) return false;

    char* text = read_save_file(path);
    if (!text) return false;
    // On the stack the text is freed even if a bad line raises an error.
    push_malloced_string(text);
    restore_object_from_buff(text, noclear);
    pop_stack();
    trace(DEBUG_D_FLAG, "Object /%s restored from /%s.\n", current_object->name, path);
    return true;
}

int find_global_variable(const program_t* prog, const char* name) {
    const char* shared = findstring(name);
    int found = -1;
    for_each_global(prog, [&](const global_t& global) {
        // Inherited variables are visited before the program's own, so an inherited one wins over
        // one of the same name in the heir. Static variables count too.
        if (found < 0 && global.name == shared) found = global.index;
    });
    return found;
}

}  // namespace varlo
