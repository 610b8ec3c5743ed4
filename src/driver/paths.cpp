/*
 * Puts a path asked for by LPC code to the master and turns the answer into the path to use. The
 * answer then goes through a test of the text alone, so the master cannot name a place above the
 * mudlib either.
 */
#include "driver/paths.h"

#include "driver/master.h"

namespace varlo {

bool legal_path(const char* path) {
    if (!path || path[0] == '/') return false;
    std::string_view rest = path;
    if (rest.find('#') != rest.npos) return false;
    for (size_t slash; (slash = rest.find('/')) != rest.npos; rest.remove_prefix(slash + 1)) {
        const std::string_view directory = rest.substr(0, slash);
        if (directory == "." || directory == "..") return false;
    }
    return rest != "..";
}

const char* check_valid_path(const char* path, object_t* asker, const char* efun, Access access) {
    if (!is_alive(asker)) return nullptr;
    // The caller's text may not outlive the master's call, so one reference to the copy stays here.
    push_malloced_string(new_string_from(path, "check_valid_path"));
    push_svalue(*sp);
    push_object(asker);
    push_constant_string(efun);
    const svalue_t* answer =
        apply_master_ob(access == Access::write ? APPLY_VALID_WRITE : APPLY_VALID_READ, 3);

    // Without a zero or a string for an answer, the asked path itself moves to apply_ret_value.
    if (answer && (is_zero(*answer) || answer->type == T_STRING)) {
        pop_stack();
    } else {
        answer = pop_into_apply_ret_value();
    }
    if (is_zero(*answer)) return nullptr;

    const char* approved = answer->u.string;
    // One slash is dropped: "/a/b" gives "a/b", and "/" gives ".".
    if (*approved == '/') ++approved;
    if (*approved == '\0') return ".";
    return legal_path(approved) ? approved : nullptr;
}

}  // namespace varlo
