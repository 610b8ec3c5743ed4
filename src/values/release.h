// The release of containers, which nest as deeply as LPC code likes. Below a small depth a dead one
// is put on a list, and the outermost release works that off in a loop. A function pointer's bound
// arguments are an array, so chains through those are covered too.
#pragma once

#include "values/lpc.h"

namespace varlo {

enum class Container { array, instance, mapping };

void release_container(void* dead, Container kind);

// Its steps. Each frees the contents and then the record.
void destroy_array(array_t* array);
void destroy_class(array_t* instance);
void destroy_mapping(mapping_t* mapping);

}  // namespace varlo
