// opcprof(): how often each efun and each instruction has run, as two files.
#include <cstdio>

#include "base/regular_files.h"
#include "compiler/instructions.h"
#include "driver/paths.h"
#include "efuns/efunctions.h"
#include "interpreter/profile.h"

namespace varlo {
namespace {

constexpr size_t MAX_BASE_NAME_LENGTH = 92;

struct profile_file_t {
    const char* suffix;
    const char* purpose;  // how the error for a file that cannot be opened ends
    int first_opcode;
    int end_opcode;
};

constexpr profile_file_t PROFILE_FILES[] = {
    {".efun", "", EFUN_BASE, NUM_OPCODES},
    {".eoper", " for writing", 0, EFUN_BASE},
};

void write_profile_file(const char* base_name, const profile_file_t& part) {
    char name[MAX_BASE_NAME_LENGTH + sizeof ".eoper"];
    std::snprintf(name, sizeof name, "%s%s", base_name, part.suffix);
    const char* const path = check_valid_path(name, current_object, "opcprof", Access::write);
    if (!path) error("Invalid path '%s' for writing.\n", name);
    std::FILE* const file = fopen_regular_file(path, "w");
    if (!file) error("Unable to open %s%s.\n", path, part.purpose);

    for (int opcode = part.first_opcode; opcode < part.end_opcode; ++opcode) {
        // An efun is listed under the name of its row, with any leading "_".
        const char* const label =
            opcode < EFUN_BASE ? query_instr_name(opcode) : instrs[opcode].name;
        std::fprintf(file, "%-30s: %10d\n", label, static_cast<int>(opcode_counts[opcode]));
    }
    const bool has_failed = std::ferror(file);
    if (std::fclose(file) != 0 || has_failed) error("Unable to write %s.\n", path);
}

void opcdump(const char* base_name) {
    if (std::string_view{base_name}.size() > MAX_BASE_NAME_LENGTH)
        error("Path '%s' too long.\n", base_name);
    for (const profile_file_t& part : PROFILE_FILES) write_profile_file(base_name, part);
}

}  // namespace

void f_opcprof() {
    const auto args = efun_arguments();
    opcdump(args.empty() ? "/OPCPROF" : args[0].u.string);
    efun_return(args);
}

}  // namespace varlo
