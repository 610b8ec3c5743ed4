// What is seen of the evaluator from outside: its trace, and how a signal gets through to it.
#include <gmock/gmock.h>

#include <csignal>

#include "support/game.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Watches the evaluator through the driver's output. One test switches tracing on partway through
// an LPC function and compares the traced lines and the evaluation cost. The other lets a player's
// logon start endless work, waits for "working" so that the work is under way, and breaks it off
// with SIGUSR2.
TEST(Evaluator, TheTraceStartsAndStopsWithinAFunctionAndCostsNothing) {
    Game game;
    game.write("traced.c", R"(int cost(int level) {
    int start = eval_cost(), i;
    set_debug_level(level);
    do {
        start += 0;
    } while (++i < 2);
    set_debug_level(0);
    return start - eval_cost();
}
void test_trace() {
    debug_message("the difference is " + (cost(128 | 256) - cost(0)) + "\n");
})");

    EXPECT_EQ(game.run({"-N", "-f/traced.c"}), 0);
    const std::string turn =
        "LPC: traced.c:5\n        start += 0;\nLPC: traced.c:6\n    } while (++i < 2);\n";
    EXPECT_THAT(game.received(), HasSubstr(turn));
    EXPECT_THAT(game.received(), HasSubstr("LPC: traced.c:7\n    set_debug_level(0);\n"));
    EXPECT_THAT(game.received(), Not(HasSubstr("LPC: traced.c:8")));
    EXPECT_THAT(game.received(), HasSubstr("the difference is 0\n"));
}

// With no end to the budget, each of these would run for hours.
TEST(Evaluator, ASignalEndsEveryKindOfRepetition) {
    // branch_out(60) makes about 2 to the power of 61 calls, yet is at most 61 deep. The nested
    // filters would make 1000 to the power of 5 innermost calls, repeated by an efun and not by an
    // LPC loop.
    for (const std::string work : {
             "while (1) ;",
             "while (1) reset_eval_cost();",
             "branch_out(60);",
             "evaluate(maps_within_maps(5));",
         }) {
        Game game;
        game.settings["maximum evaluation cost"] = "0";
        game.write("user.c", R"(
int branch_out(int depth) { return depth && branch_out(depth - 1) + branch_out(depth - 1); }
function maps_within_maps(int depth) {
    return depth ? (: filter, allocate(1000), maps_within_maps(depth - 1) :) : (: sprintf, "" :);
}
void logon() { debug_message("working\n"); )" +
                                 work + " }");
        game.start();
        Client player(game.port);
        game.read_until("working\n");
        game.signal(SIGUSR2);
        EXPECT_NO_THROW(game.read_until("Too long evaluation. Execution aborted.\n")) << work;
    }
}

}  // namespace
