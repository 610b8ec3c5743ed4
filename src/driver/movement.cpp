// Environments and inventories: moving into one, and searching one.
#include "base/text.h"
#include "driver/actions.h"
#include "driver/command_giver.h"
#include "driver/simulate.h"
#include "interpreter/apply.h"
#include "interpreter/arguments.h"

namespace varlo {
namespace {

bool is_living(const object_t* ob) {
    return ob->flags & O_ENABLE_COMMANDS;
}

// Raises an error before any link has changed, so a refused move leaves both objects where they
// were. If a bag is to go into a box that it contains, the climb from the box reaches the bag and
// stops the move.
void check_move(const object_t* item, const object_t* destination) {
    if (is_destructed(destination)) error("move_object failed: could not find destination\n");
    if (is_destructed(item)) error("move_object(): can't move a destructed object\n");
    // An empty object is around nothing but itself, which spares most moves the climb.
    for (const object_t* around = destination; around;
         around = item->contains ? around->super : nullptr) {
        if (around == item) error("Can't move object inside itself.\n");
    }
    if (item->shadowing) error("Can't move an object that is shadowing.\n");
}

// The item must be in no inventory, with its links null as leave_environment leaves them. It
// becomes the first in the list, so prev_inv stays null.
void enter_environment(object_t* item, object_t* destination) {
    item->super = destination;
    item->next_inv = destination->contains;
    if (item->next_inv) item->next_inv->prev_inv = item;
    destination->contains = item;
}

// Lets an object give its actions to another, if that is living.
void introduce(object_t* definer, object_t* user) {
    if (!is_living(user)) return;
    // While init() runs in the definer, the user is the command giver, and so the one that its
    // actions are meant for.
    save_command_giver(user);
    apply("init", definer, 0, ORIGIN_DRIVER);
    restore_command_giver();
}

void check_neighbour(const object_t* neighbour) {
    if (is_destructed(neighbour)) error("An object was destructed at call of init()\n");
}

// The order is the destination's init() for the item, then item and neighbour for each other in
// turn, then the item's init() for the destination. Any of these calls can move or destruct
// things, so the item's place is tested after each one before the next.
void setup_new_commands(object_t* destination, object_t* item) {
    // The destruction of either of the two also shows as this.
    const auto moved_away = [&] { return item->super != destination; };

    introduce(destination, item);
    if (moved_away()) return;
    for (object_t* next = destination->contains; next;) {
        // The successor is read before any init() runs, so a neighbour that leaves during its own
        // turn does not divert the walk. The successor may be destructed by then, which is why a
        // neighbour is checked before its first use as well.
        object_t* const neighbour = std::exchange(next, next->next_inv);
        if (neighbour == item) continue;
        check_neighbour(neighbour);
        introduce(item, neighbour);
        if (moved_away()) return;
        check_neighbour(neighbour);
        introduce(neighbour, item);
        if (moved_away()) return;
    }
    introduce(item, destination);
}

bool answers_to(object_t* ob, std::string_view name) {
    copy_and_push_string(name);
    return is_true(apply("id", ob, 1, ORIGIN_DRIVER));
}

// Searches an inventory. "sword 2" is the second object that answers to "sword".
object_t* object_present2(std::string_view name, object_t* inventory) {
    int to_find = 1;
    // Finds the last character that is not a digit. In "sword 2" that is the blank at index 5, so
    // the count is 2 and the name "sword". "sword2" and "42" have no blank before their digits and
    // stay whole names.
    const size_t blank = name.find_last_not_of("0123456789");
    if (blank != name.npos && blank + 1 < name.size() && name[blank] == ' ') {
        to_find = parse_int(&name[blank + 1]);
        name = name.substr(0, blank);
    }
    for (object_t* ob = inventory; ob; ob = ob->next_inv) {
        const bool matches = answers_to(ob, name);
        // The call to id() may have destructed the object, which then has no usable link to go on
        // from, so the search ends without a result.
        if (is_destructed(ob)) return nullptr;
        // The count falls with each match, and "sword 0" finds the first one just as "sword 1"
        // does.
        if (matches && --to_find <= 0) return ob;
    }
    return nullptr;
}

// Looks in the object's own inventory, then at its environment, then among the environment's
// contents. The count starts afresh in each inventory, so "sword 2" does not find one sword
// carried and another on the floor. The environment is asked for the whole name, with its number.
object_t* name_present_around(const char* name, object_t* ob) {
    if (object_t* const carried = object_present2(name, ob->contains)) return carried;
    object_t* const environment = ob->super;
    if (!environment) return nullptr;
    const bool is_meant = answers_to(environment, name);
    if (is_destructed(environment)) return nullptr;
    return is_meant ? environment : object_present2(name, environment->contains);
}

}  // namespace

void leave_environment(object_t* ob) {
    if (!ob->super) return;
    // Done while the object is still linked to its environment and neighbours, before the lines
    // below cut those links.
    remove_shared_actions(ob);
    (ob->prev_inv ? ob->prev_inv->next_inv : ob->super->contains) = ob->next_inv;
    if (ob->next_inv) ob->next_inv->prev_inv = ob->prev_inv;
    ob->super = ob->next_inv = ob->prev_inv = nullptr;
}

void move_object(object_t* item, object_t* destination) {
    save_command_giver(command_giver);
    check_move(item, destination);
    // A reset that is due runs before the item arrives, so the item meets the contents as the
    // reset leaves them.
    try_reset(destination);
    // The reset may have destructed or moved either of them.
    check_move(item, destination);

    leave_environment(item);
    enter_environment(item, destination);
    // Runs once the item is fully linked, since init() may look around or move it on. On return
    // the item need not be in the destination any more.
    setup_new_commands(destination, item);
    restore_command_giver();
}

object_t* object_present(const svalue_t* what, object_t* environment) {
    object_t* const ob = environment ? environment : current_object;
    if (is_destructed(ob)) return nullptr;
    if (what->type == T_STRING) {
        // With an environment given, only its direct contents are searched. Without one, the
        // search also takes in the surroundings of the current object.
        return environment ? object_present2(what->u.string, environment->contains)
                           : name_present_around(what->u.string, ob);
    }
    if (what->type != T_OBJECT) return nullptr;

    object_t* const container = what->u.ob->super;
    if (environment) return container == environment ? what->u.ob : nullptr;
    return container == ob || container == ob->super ? container : nullptr;
}

object_t* first_visible(object_t* ob) {
    while (ob && !object_visible(ob)) ob = ob->next_inv;
    return ob;
}

object_t* first_inventory(const svalue_t* container) {
    if (container->type == T_OBJECT) return first_visible(container->u.ob->contains);
    object_t* const ob = find_object(container->u.string);
    // A name must lead to an object that the current one may see, or the argument is rejected. A
    // container passed as an object is not tested, only its contents are.
    if (!ob || !object_visible(ob)) {
        bad_argument(container, T_STRING | T_OBJECT, 1, EFUN_first_inventory);
    }
    return first_visible(ob->contains);
}

}  // namespace varlo
