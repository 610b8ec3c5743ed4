#include "driver/shadows.h"

#include "driver/master.h"
#include "driver/object.h"

namespace varlo {
namespace {

void check_shadow_rules(const object_t* shadow, const object_t* victim) {
    if (shadow->shadowing) error("shadow: Already shadowing.\n");
    if (shadow->shadowed) error("shadow: Can't shadow when shadowed.\n");
    if (shadow->super) error("shadow: The shadow must not reside inside another object.\n");
    if (victim == master_ob) error("shadow: cannot shadow the master object.\n");
    if (victim->shadowing) error("shadow: Can't shadow a shadow.\n");
}

// The program that defines the victim's function of this name, if that is nomask. Otherwise null.
const program_t* definer_of_nomask(object_t* victim, const char* name) {
    const std::optional<int> found = find_function_by_name(victim, name);
    if (!found || name[0] == '#') return nullptr;
    const int index = resolve_alias(victim->prog, *found);
    if (!(victim->prog->function_flags[index] & DECL_NOMASK)) return nullptr;
    return locate_function(victim->prog, index).prog;
}

// The name of a nomask function of the victim that the shadow would take the calls of, or null.
const char* check_shadow_functions(program_t* shadow, object_t* victim) {
    for (const function_t& function : shadow->own_functions()) {
        if (definer_of_nomask(victim, function.name)) return function.name;
    }
    for (int index = 0; index < shadow->last_inherited; ++index) {
        if (shadow->function_flags[index] & (FUNC_ALIAS | FUNC_PROTOTYPE | FUNC_UNDEFINED))
            continue;
        const function_location_t inherited = locate_function(shadow, index);
        const program_t* const definer = definer_of_nomask(victim, inherited.entry().name);
        // Two heirs of one program may share its nomask functions.
        if (definer && definer != inherited.prog) return inherited.entry().name;
    }
    return nullptr;
}

}  // namespace

bool validate_shadowing(object_t* victim) {
    check_shadow_rules(current_object, victim);
    loaded_program(victim);
    if (const char* name = check_shadow_functions(loaded_program(current_object), victim)) {
        error("Illegal to shadow 'nomask' function \"%s\".\n", name);
    }
    push_object(victim);
    if (!is_true(apply_master_ob(APPLY_VALID_SHADOW, 1)) || is_destructed(victim)) return false;
    // What the master called may have linked the two the other way round.
    check_shadow_rules(current_object, victim);
    return true;
}

}  // namespace varlo
