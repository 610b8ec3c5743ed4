// What origin() returns, and call_stack(3) for each frame.

#define ORIGIN_DRIVER "driver"
#define ORIGIN_LOCAL "local"
#define ORIGIN_CALL_OTHER "call_other"
#define ORIGIN_SIMUL_EFUN "simul"
#define ORIGIN_INTERNAL "internal"  // a call-out, an input_to or a socket's callback
#define ORIGIN_EFUN "efun"
#define ORIGIN_FUNCTION_POINTER "function pointer"
#define ORIGIN_FUNCTIONAL "functional"
