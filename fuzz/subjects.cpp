#include "subjects.h"

#include <fstream>
#include <random>

#include "game.h"

namespace varlo::fuzz {
namespace {

constexpr int SMALL_BUDGET = 3000;
constexpr int MAX_PIECES = 8;

// The master tells them apart. Nothing listens on either.
constexpr int PLAYER_PORT = 1;
constexpr int BUILDER_PORT = 2;

// The user's first line loads the file: see mudlib/builder.c.
void run_source(std::string_view text) {
    std::ofstream("tmp/source.c") << text;
    {
        Peer builder(PORT_TELNET, BUILDER_PORT);
        builder.send("load\nrun\nverb red ball\n!verb\n");
        pass_a_second();
    }
    renew_all_objects();
}

// The same bytes go to each kind of port, in pieces whose ends depend on nothing but the input.
void run_connection(std::string_view bytes) {
    for (const PortKind kind : {PORT_TELNET, PORT_ASCII, PORT_BINARY, PORT_MUD}) {
        Peer peer(kind, PLAYER_PORT);
        std::minstd_rand random(bytes.size());
        std::string_view rest = bytes;
        for (int pieces = random() % MAX_PIECES; pieces > 0 && !rest.empty(); --pieces) {
            const std::string_view piece = rest.substr(0, 1 + random() % rest.size());
            peer.send(piece);
            rest.remove_prefix(piece.size());
        }
        peer.send(rest);
    }
}

constexpr Subject ALL_SUBJECTS[] = {
    {"source", run_source, SMALL_BUDGET},
    {"program", run_source, SMALL_BUDGET, true},
    {"connection", run_connection},
    {"value", [](std::string_view text) { run_in_clone("/subjects/value", text); }},
    {"regexp", [](std::string_view text) { run_in_clone("/subjects/regexp", text); }},
    {"format", [](std::string_view text) { run_in_clone("/subjects/format", text); }},
    {"editor", [](std::string_view text) { run_in_clone("/subjects/editor", text); }},
    {"sentence", [](std::string_view text) { run_in_clone("/subjects/sentence", text); }},
};

}  // namespace

const std::span<const Subject> subjects = ALL_SUBJECTS;

}  // namespace varlo::fuzz
