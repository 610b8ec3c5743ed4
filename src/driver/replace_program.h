// Objects that trade their program for one that it inherits. It happens between main-loop cycles,
// when none of their code is running.
#pragma once

namespace varlo {

void replace_programs();

}  // namespace varlo
