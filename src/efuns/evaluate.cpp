// evaluate(), which is also what (*f)(x) compiles to.
#include "efuns/efunctions.h"
#include "interpreter/function.h"

namespace varlo {

void f__evaluate() {
    const auto args = efun_arguments();
    if (args[0].type != T_FUNCTION) return pop_down_to(args.data());
    if (is_destructed(current_object)) return efun_return(args, const0u);
    efun_return(args, take_result(call_function_pointer(args[0].u.fp, st_num_arg - 1)));
}

}  // namespace varlo
