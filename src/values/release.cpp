#include "values/release.h"

namespace varlo {
namespace {

constexpr int MAX_RELEASE_DEPTH = 32;

// A dead record needs its counts no more, so they make room for the link. That is the address of
// the next record plus its kind, for which the alignment leaves the low bits free.
using link_t = char*;
constexpr uintptr_t KIND_MASK = 3;
static_assert(sizeof(link_t) <= sizeof(refed_t));

link_t postponed = nullptr;
int depth = 0;

void destroy(void* dead, Container kind) {
    switch (kind) {
        case Container::array: return destroy_array(static_cast<array_t*>(dead));
        case Container::instance: return destroy_class(static_cast<array_t*>(dead));
        case Container::mapping: return destroy_mapping(static_cast<mapping_t*>(dead));
    }
}

void postpone(void* dead, Container kind) {
    *static_cast<link_t*>(dead) = postponed;
    postponed = static_cast<char*>(dead) + static_cast<int>(kind);
}

void destroy_postponed() {
    while (postponed) {
        const uintptr_t kind = reinterpret_cast<uintptr_t>(postponed) & KIND_MASK;
        void* dead = postponed - kind;
        postponed = *static_cast<link_t*>(dead);
        destroy(dead, static_cast<Container>(kind));
    }
}

}  // namespace

void release_container(void* dead, Container kind) {
    if (depth == MAX_RELEASE_DEPTH) return postpone(dead, kind);
    ++depth;
    destroy(dead, kind);
    if (depth == 1) destroy_postponed();
    --depth;
}

}  // namespace varlo
