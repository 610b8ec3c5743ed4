// Writes the efun reference, from the list that the driver itself is built from.
#include <fstream>
#include <map>
#include <string>

namespace {

struct efun_t {
    std::string signature;
    std::string summary;
};

// The map puts the reference in order of name. An alias gets an entry of its own, and its target
// is not shown.
const std::map<std::string, efun_t> EFUNS = {
#define EFUN(name, signature, summary) {#name, {signature, summary}},
#define ALIAS(name, target, signature, summary) EFUN(name, signature, summary)
#include "compiler/efuns.def"
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    std::ofstream out(argv[1]);
    out << "# Efun reference\n\n"
           "A parameter in [brackets] may be left out, and one with `=` has that value then. `...` "
           "stands\n"
           "for any number of further values.\n";
    for (const auto& [name, efun] : EFUNS) {
        if (name.starts_with('_')) continue;
        std::string declaration = efun.signature;
        // The name goes before the first parenthesis; without one, insert() throws
        // std::out_of_range.
        declaration.insert(declaration.find('('), name);
        out << "\n### " << name << "\n\n`" << declaration << "`\n\n" << efun.summary << "\n";
    }
    // Closing flushes the buffer, so a write that fails only here still gives exit status 1.
    out.close();
    return out ? 0 : 1;
}
