// What functionp() returns: a kind under FP_MASK, and flags.

#define FP_LOCAL 2
#define FP_EFUN 3
#define FP_SIMUL 4
#define FP_FUNCTIONAL 5
#define FP_MASK 15

#define FP_HAS_ARGUMENTS 16
#define FP_OWNER_DESTED 32
#define FP_NOT_BINDABLE 64
