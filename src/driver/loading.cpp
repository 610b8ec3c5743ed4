// Objects come into being here: from a source file, as a clone, or from the master.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

#include "base/clock.h"
#include "base/regular_files.h"
#include "base/settings.h"
#include "base/text.h"
#include "compiler/compiler.h"
#include "compiler/lex.h"
#include "driver/backend.h"
#include "driver/command_giver.h"
#include "driver/main.h"
#include "driver/master.h"
#include "driver/simulate.h"
#include "packages/statistics/mudlib_stats.h"
#include "values/array.h"

namespace varlo {
namespace {

using object_name_t = std::array<char, MAX_OBJECT_NAME + 1>;
using lookup_name_t = std::array<char, MAX_LOOKUP_NAME + 1>;

// LPC code can have num_objects_this_thread cleared, so the native stack needs a bound of its own.
constexpr int MAX_NESTED_LOADS = 250;
int nested_loads = 0;

int64_t next_clone_number = 0;

char* copy_name(std::string_view name) {
    char* const copy = allocate_items<char>(name.size() + 1, TAG_OBJECT_NAME, "object name");
    *std::copy(name.begin(), name.end(), copy) = '\0';
    return copy;
}

char* make_new_name(const char* blueprint) {
    char name[MAX_OBJECT_NAME + sizeof "#9223372036854775807"];
    char* end = strput(name, name + MAX_OBJECT_NAME + 1, blueprint);
    *end++ = '#';
    end = std::to_chars(end, std::end(name), next_clone_number++).ptr;
    return copy_name({name, end});
}

// Takes over the name and one reference to the program.
object_t* add_object(const char* name, program_t* prog, uint16_t flags, int64_t load_time) {
    object_t* const ob = get_empty_object(prog->num_variables_total);
    ob->name = name;
    ob->prog = prog;
    ob->flags = flags;
    ob->load_time = load_time;
    link_object(&obj_list, ob);
    enter_object_hash(ob);
    return ob;
}

void init_privs_for_object(object_t* ob) {
    if (!current_object) return;
    push_malloced_string(add_slash(ob->name));
    const svalue_t* answer = master_ob ? apply_master_ob(APPLY_PRIVS_FILE, 1)
                                       : apply("privs_file", ob, 1, ORIGIN_DRIVER);
    set_privs(ob, answer && answer->type == T_STRING ? answer->u.string : nullptr);
}

// Gives an object the domain, the author and the privileges that go with its name.
void init_object(object_t* ob) {
    init_stats_for_object(ob);
    if (!is_destructed(ob)) init_privs_for_object(ob);
}

// Runs the master's part in making an object. A caller can force an error in it, by a call stack
// that is nearly full, and must not get an object that way that the master never saw.
template <class Questions>
void admit(object_t* ob, Questions ask_master) {
    bool admitted = false;
    cleanup_t discard_unless_admitted{[&] {
        if (!admitted) discard_object(ob);
    }};
    push_error_handler(discard_unless_admitted);
    ask_master();
    admitted = true;
    pop_stack();
}

void check_valid_object(object_t* ob, const char* name) {
    push_object(ob);
    const svalue_t* answer = apply_master_ob(APPLY_VALID_OBJECT, 1);
    if (!answer || !is_zero(*answer)) return;
    destruct_object(ob);
    error("master object: %s() denied permission to load '/%s'.\n", "valid_object", name);
}

object_t* make_blueprint(const char* name, program_t* prog) {
    object_t* const ob = add_object(copy_name(name), prog, O_WILL_RESET, current_time);
    admit(ob, [&] {
        save_command_giver(command_giver);
        check_valid_object(ob, name);
        if (!is_destructed(ob)) init_object(ob);
    });
    if (!is_destructed(ob)) call_create(ob, 0);
    if (!is_destructed(ob) && function_exists("clean_up", ob, true)) ob->flags |= O_WILL_CLEAN_UP;
    restore_command_giver();
    trace(DEBUG_D_FLAG, "--/%s loaded", ob->name);
    return ob;
}

// The master's compile_object(), with the num_arg topmost cells as the arguments of a clone.
object_t* ask_for_virtual_object(const char* name, bool clone, int num_arg) {
    if (num_arg > 0) {
        array_t* const arguments = int_allocate_empty_array(num_arg);
        sp -= num_arg;
        std::copy_n(sp + 1, num_arg, arguments->item);
        push_refed_array(arguments);
    }
    push_malloced_string(add_slash(name));
    push_number(clone);
    if (num_arg > 0) std::rotate(sp - 2, sp - 1, sp + 1);

    const svalue_t* answer = apply_master_ob(APPLY_COMPILE_OBJECT, num_arg > 0 ? 3 : 2);
    if (!answer || answer->type != T_OBJECT) return nullptr;
    // A vital object must keep the name that it is reloaded by.
    return is_destructed(answer->u.ob) || is_vital(answer->u.ob) ? nullptr : answer->u.ob;
}

// Takes over the name.
void make_virtual(object_t* ob, const char* name) {
    remove_object_hash(ob);
    debugfree(ob->name);
    ob->name = name;
    enter_object_hash(ob);
    ob->flags |= O_VIRTUAL;
    ob->load_time = current_time;
    set_privs(ob, nullptr);
    admit(ob, [ob] { init_object(ob); });
}

object_t* load_virtual_object(const char* name) {
    save_command_giver(command_giver);
    object_t* const ob = ask_for_virtual_object(name, false, 0);
    if (ob) {
        if (const object_t* holder = lookup_object_hash(name); holder && holder != ob) {
            destruct_object(ob);
            error("Virtual object name duplicates an existing object name.\n");
        }
        make_virtual(ob, copy_name(name));
    }
    restore_command_giver();
    return ob;
}

object_t* clone_virtual_object(const object_t* original, int num_arg) {
    // The master may rename the original while it is asked.
    object_name_t name;
    strput(name.data(), name.data() + name.size(), original->name);
    object_t* const ob = ask_for_virtual_object(name.data(), true, num_arg);
    if (!ob) return nullptr;
    ob->flags |= O_CLONE;
    make_virtual(ob, make_new_name(name.data()));
    return ob;
}

object_t* clone_blueprint(object_t* blueprint, int num_arg) {
    if (!current_object) fatal("clone_object() from no current_object !\n");
    if (blueprint->flags & O_HEART_BEAT) set_heart_beat(blueprint, 0);

    program_t* const prog = loaded_program(blueprint);
    reference_prog(prog, "clone_object");
    const uint16_t flags = O_CLONE | (blueprint->flags & (O_WILL_RESET | O_WILL_CLEAN_UP));
    object_t* const clone =
        add_object(make_new_name(blueprint->name), prog, flags, blueprint->load_time);
    admit(clone, [clone] { init_object(clone); });
    if (is_destructed(clone)) {
        pop_n_elems(num_arg);
    } else {
        call_create(clone, num_arg);
    }
    return clone;
}

bool climbs_above_root(std::string_view path) {
    int depth = 0;
    for (size_t slash; (slash = path.find('/')) != path.npos; path.remove_prefix(slash + 1)) {
        const std::string_view directory = path.substr(0, slash);
        if (directory != ".") depth += directory == ".." ? -1 : 1;
        if (depth < 0) return true;
    }
    return false;
}

[[noreturn]] void illegal_path(const char* file) {
    debug_message("Illegal pathname: /%s\n", file);
    error("Illegal path name '/%s'.\n", file);
}

// Raises for a file that must not be loaded.
bool source_exists(const char* file) {
    // Even whether a file exists is not told of the world outside the mudlib.
    if (climbs_above_root(file)) illegal_path(file);
    struct stat status {};
    if (stat(file, &status) != 0 || S_ISDIR(status.st_mode)) return false;
    if (!legal_path(file)) illegal_path(file);
    return true;
}

program_t* compile_source(const char* file) {
    if (comp_flag) debug_message(" compiling /%s ...", file);
    const int fd = open_regular_file(file, O_RDONLY);
    if (fd < 0) {
        debug_perror("compile_file", file);
        error("Could not read the file '/%s'.\n", file);
    }
    cleanup_t close_file{[fd] { close(fd); }};
    push_error_handler(close_file);
    save_command_giver(command_giver);
    program_t* const prog = compile_file(fd, file);
    restore_command_giver();
    pop_stack();

    if (comp_flag) debug_message(" done\n");
    update_compile_av(std::exchange(total_lines, 0));
    return prog;
}

// The compile stopped at a parent that is not loaded: load that, and then try again.
object_t* load_after_parent(const char* name) {
    lookup_name_t parent;
    strip_name(inherit_file, parent);
    debugfree(std::exchange(inherit_file, nullptr));

    if (std::strcmp(parent.data(), name) == 0) error("Illegal to inherit self.\n");
    if (!is_alive(int_load_object(parent.data()))) {
        error("Inherited file '/%s' does not exist!\n", parent.data());
    }
    // The parent's create() may have loaded it.
    object_t* const ob = lookup_object_hash(name);
    return ob ? ob : int_load_object(name);
}

object_t* load_by_name(const char* name) {
    // The caller may have looked for a longer name, which has been cut since.
    if (object_t* const loaded = lookup_object_hash(name)) return loaded;

    char file[MAX_OBJECT_NAME + sizeof ".c"];
    strput(strput(file, std::end(file), name), std::end(file), ".c");
    if (!source_exists(file)) return load_virtual_object(name);

    program_t* const prog = compile_source(file);
    if (inherit_file) return load_after_parent(name);
    if (num_parse_error > 0) error("Error in loading object '/%s'\n", name);
    if (!prog) error("No program in object '/%s'!\n", name);

    // The master runs during a compile, and can give the name to a virtual object meanwhile.
    if (object_t* const loaded = lookup_object_hash(name)) {
        free_prog(prog);
        return loaded;
    }
    return make_blueprint(name, prog);
}

object_t* with_program(object_t* ob) {
    if (!is_alive(ob)) return nullptr;
    loaded_program(ob);
    return ob;
}

}  // namespace

void strip_name(const char* path, std::span<char> name) {
    size_t length = 0;
    for (char previous = '/'; *path && length < name.size() - 1; previous = *path++) {
        if (*path != '/' || previous != '/') name[length++] = *path;
    }
    while (length > 2 && name[length - 2] == '.' && name[length - 1] == 'c') length -= 2;
    name[length] = '\0';
}

object_t* int_load_object(const char* path) {
    ++nested_loads;
    ++num_objects_this_thread;
    cleanup_t end_of_load{[] {
        --nested_loads;
        if (num_objects_this_thread > 0) --num_objects_this_thread;
    }};
    push_error_handler(end_of_load);

    const int limit = std::min(setting(Setting::inherit_chain_size), MAX_NESTED_LOADS);
    if (num_objects_this_thread > limit || nested_loads > MAX_NESTED_LOADS) {
        error("Inherit chain too deep: > %d when trying to load '%s'.\n", limit, path);
    }
    if (std::strchr(path, '#')) error("Cannot load a clone.\n");

    object_name_t name;
    strip_name(path, name);
    object_t* const ob = load_by_name(name.data());
    pop_stack();
    return ob;
}

object_t* find_object2(const char* path) {
    lookup_name_t name;
    strip_name(path, name);
    return with_program(lookup_object_hash(name.data()));
}

object_t* find_object(const char* path) {
    lookup_name_t name;
    strip_name(path, name);
    object_t* const ob = lookup_object_hash(name.data());
    return with_program(ob ? ob : int_load_object(name.data()));
}

object_t* clone_object(const char* name, int num_arg) {
    save_command_giver(command_giver);
    num_objects_this_thread = 0;

    object_t* const original = find_object(name);
    object_t* clone = nullptr;
    if (!original || !object_visible(original) || is_destructed(original)) {
        pop_n_elems(num_arg);
    } else if (!(original->flags & O_CLONE)) {
        clone = clone_blueprint(original, num_arg);
    } else if ((original->flags & O_VIRTUAL) && !std::strchr(name, '#')) {
        clone = clone_virtual_object(original, num_arg);
    } else {
        error("Cannot clone from a clone\n");
    }
    restore_command_giver();
    return is_alive(clone) ? clone : nullptr;
}

}  // namespace varlo
