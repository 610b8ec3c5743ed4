// Misuse of the shared-string table, which LPC code cannot bring about.
#include <gtest/gtest.h>

#include "base/limits.h"
#include "values/stack.h"
#include "values/stralloc.h"

namespace {

using namespace varlo;

TEST(SharedStrings, AnEqualPrivateStringIsNotInTheTable) {
    // The two fatal calls are caught by internal checks, so a build without them has nothing to
    // show.
    if (!INTERNAL_CHECKS) GTEST_SKIP() << "This build makes no internal checks.";
    max_string_length = 100;
    init_strings();
    const char* shared = make_shared_string("twin");
    char* twin = new_string_from("twin", "a test");
    // Both misuses happen in a child process, so the two strings are still whole here and are
    // released below.
    EXPECT_DEATH(free_string(twin), "free_string called on non-shared string: twin");
    EXPECT_DEATH(push_shared_string(twin), "called ref_string on non-shared string: twin");
    // Pushing adds a reference that pop_stack() drops again; the one from make_shared_string() is
    // dropped by free_string().
    push_shared_string(shared);
    EXPECT_EQ(sp->u.string, shared);
    pop_stack();
    free_string(shared);
    free_malloced_string(twin);
}

}  // namespace
