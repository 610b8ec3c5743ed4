// What libFuzzer calls.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "game.h"
#include "program_mutator.h"
#include "subjects.h"

using namespace varlo::fuzz;

namespace {

// LLVMFuzzerInitialize sets it once, before the first input; the functions that libFuzzer calls
// afterwards use it without a test for null.
const Subject* subject = nullptr;

// libFuzzer passes over the arguments that begin with "--".
const Subject* chosen_subject(std::span<char*> arguments) {
    for (const Subject& candidate : subjects) {
        for (const char* argument : arguments) {
            // The whole argument has to match, and the std::string makes == compare the text
            // instead of the pointers.
            if (argument == "--subject=" + std::string(candidate.name)) return &candidate;
        }
    }
    std::fputs("Choose one of:\n", stderr);
    for (const Subject& candidate : subjects)
        std::fprintf(stderr, "  --subject=%s\n", candidate.name);
    std::exit(EXIT_FAILURE);
}

}  // namespace

extern "C" {

size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// fatal() would otherwise take the handler of SIGABRT away, and the input would not be saved.
const char* __asan_default_options() {
    return "handle_abort=2";
}

int LLVMFuzzerInitialize(int* argc, char*** argv) {
    subject = chosen_subject({*argv, static_cast<size_t>(*argc)});
    start_game(subject->budget);
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes need not end in a null, so their length goes with them.
    run_and_audit(subject->run, {reinterpret_cast<const char*>(data), size});
    return 0;
}

size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
    if (!subject->is_mutated_by_grammar) return LLVMFuzzerMutate(data, size, max_size);
    char* const text = reinterpret_cast<char*>(data);
    const std::string mutated = mutate_program({text, size}, seed);
    // A result that is too long is dropped: the buffer keeps the old input, and its old size is
    // returned. Otherwise copy() returns the number of bytes written, which is the new size.
    return mutated.size() <= max_size ? mutated.copy(text, max_size) : size;
}

}  // extern "C"
