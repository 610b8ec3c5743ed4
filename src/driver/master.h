// The two objects that the driver cannot do without: the master, which it asks, and the one whose
// functions every program can call like efuns. Each is counted, and never swapped out.
#pragma once

#include "interpreter/apply.h"
#include "interpreter/upcalls.h"

namespace varlo {

enum MasterApply {
#define MASTER_APPLY(constant, function) constant,
#include "driver/master_applies.def"
    NUM_MASTER_APPLIES
};

inline object_t* master_ob = nullptr;

inline bool is_vital(const object_t* ob) {
    return ob == master_ob || ob == simul_efun_ob;
}

// The answer while no master is loaded. It has no kind, and is_true() holds for it.
inline svalue_t no_master = {T_INVALID, 0, {}};

// As apply() and safe_apply(): null when the master lacks the function.
svalue_t* apply_master_ob(MasterApply which, int num_arg);
svalue_t* safe_apply_master_ob(MasterApply which, int num_arg);

void init_master();
// Like set_simul_efun(), this lets go of the object that had the office.
void set_master(object_t* ob);
void get_master_applies(object_t* ob);

// simul_efuns.cpp

void init_simul_efun(const char* file);
void set_simul_efun(object_t* ob);
void get_simul_efuns(program_t* prog);
void mark_simuls();

}  // namespace varlo
