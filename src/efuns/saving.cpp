// The efuns that turn values and objects into text, and back.
#include "driver/save_files.h"
#include "driver/value_text.h"
#include "efuns/efunctions.h"

namespace varlo {

// Whatever number comes as the optional second argument is reduced to a yes or no before it is
// passed on.
void f_save_object() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(save_object(args[0].u.string, optional_number(args, 1) != 0)));
}

void f_restore_object() {
    const auto args = efun_arguments();
    efun_return(args, number_cell(restore_object(args[0].u.string, optional_number(args, 1) != 0)));
}

// The text comes back already allocated and is put into the result cell as it is.
void f_save_variable() {
    const auto args = efun_arguments();
    efun_return(args, malloced_string_cell(save_variable(&args[0])));
}

// The restored value is already a complete cell, whatever its type, so it needs no wrapping.
void f_restore_variable() {
    const auto args = efun_arguments();
    efun_return(args, restore_variable(args[0].u.string));
}

}  // namespace varlo
