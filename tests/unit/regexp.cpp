// What the efuns do not show of regular expressions: groups, substitution and the editor's syntax.
#include "values/regexp.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "values/md.h"

namespace {

using namespace varlo;

// The replacement for the first match, or the error.
std::string substitute(const std::string& pattern, const std::string& text, const char* replacement,
                       bool excompat = false, int room = 1000) {
    regexp_user = REGEXP_EFUN;
    regexp* compiled = regcomp(pattern.c_str(), excompat);
    // No program was made, so there is nothing to free, and the reason is in regexp_error.
    if (!compiled) return regexp_error;
    // The buffer has exactly the room that regsub() is told about.
    std::vector<char> buffer(room);
    std::string result = "no match";
    if (regexec(compiled, text.c_str())) {
        // regsub() returns the end of what it wrote, or null with an error if the result does not
        // fit. It needs the compiled expression, which holds the groups of the last match, so that
        // is freed afterwards.
        char* end = regsub(compiled, replacement, buffer.data(), room);
        result = end ? std::string(buffer.data(), end) : regexp_error;
    }
    debugfree(compiled);
    return result;
}

TEST(Regexp, GroupsAndReplacements) {
    const struct {
        const char *pattern, *text, *replacement, *expected;
    } cases[] = {
        {"(a|ab)(c|bcd)", "abcd", "\\1,\\2", "a,bcd"},
        {"(a|b)*c", "abc", "\\1", "b"},
        {"((a)|b)+", "ab", "\\1,\\2", "b,a"},
        {"(a)x|ay", "ay", "[\\1]", "[]"},
        {"(.*)(.+)", "abc", "\\2\\1", "cab"},
        {"xy", "axyb", "[&] \\0 \\& \\\\ \\q \\9\\", "[xy] xy & \\ \\q \\"},
    };
    for (const auto& [pattern, text, replacement, expected] : cases) {
        EXPECT_EQ(substitute(pattern, text, replacement), expected) << pattern;
    }
    // "[xy]" has four characters and needs a fifth byte for the terminator, so a room of 5 is just
    // enough and 4 is not.
    EXPECT_EQ(substitute("xy", "xy", "[&]", false, 5), "[xy]");
    EXPECT_EQ(substitute("xy", "xy", "[&]", false, 4), "line too long\n");
    EXPECT_EQ(substitute("xy", "xy", "&", false, 1), "line too long\n");
}

// In the editor's syntax \( and \) make a group, and bare parentheses are ordinary characters;
// without the flag it is the other way round. In the last two lines the text holds both "abc" and
// "a(b)c", so the match shows which reading was used.
TEST(Regexp, TheEditorEscapesItsGroups) {
    EXPECT_EQ(substitute("a\\(b\\)c", "abc", "\\1", true), "b");
    EXPECT_EQ(substitute("a(b)c", "abc a(b)c", "&", true), "a(b)c");
    EXPECT_EQ(substitute("a\\(b\\)c", "abc a(b)c", "&", false), "a(b)c");
}

// Makes one to three pieces, each an atom or a group in parentheses, perhaps repeated, with a "|"
// after some that are not the last. The depth falls by one with each group, and at 0 only atoms
// are left, so the recursion ends.
std::string random_pattern(std::mt19937& random, int depth) {
    const char* const atoms[] = {"a", "b", "ab", "[ab]", "[^az]", "c"};
    const char* const repetitions[] = {"", "", "*", "+", "?"};
    std::string pattern;
    for (int pieces = 1 + random() % 3; pieces > 0; --pieces) {
        pattern += depth > 0 && random() % 3 == 0 ? "(" + random_pattern(random, depth - 1) + ")"
                                                  : atoms[random() % std::size(atoms)];
        pattern += repetitions[random() % std::size(repetitions)];
        if (pieces > 1 && random() % 4 == 0) pattern += "|";
    }
    return pattern;
}

// The library's matcher backtracks in the same order, and remembers nothing.
TEST(Regexp, RememberingFailuresChangesNoMatch) {
    std::mt19937 random(3);
    int compared = 0;
    while (compared < 3000) {
        // The closing "c" or "$" forces the matcher to go back and try other choices when the
        // group has taken the wrong characters.
        const std::string pattern = "(" + random_pattern(random, 2) + ")" + "c$"[random() % 2];
        // Some random patterns are refused by regcomp(). Its errors end in a newline, while a
        // match on the empty text gives "" here and a failure "no match", so the newline tells
        // them apart.
        if (substitute(pattern, "", "").ends_with('\n')) continue;
        const std::regex oracle(pattern);
        // Ten texts are tried for each accepted pattern, so the 3000 comparisons cover 300
        // patterns.
        for (int i = 0; i < 10; ++i, ++compared) {
            std::string text;
            while (text.size() < 9) text += "aabbc"[random() % 5];
            std::smatch match;
            const std::string expected =
                std::regex_search(text, match, oracle) ? match.str() : "no match";
            // The z's added in the second comparison cannot change the result: there is no y for
            // "zy" to match, and none of the atoms accepts a z.
            ASSERT_EQ(substitute(pattern, text, "&"), expected) << pattern << " on " << text;
            // The search makes so many choices among the z's that it remembers all that follow.
            ASSERT_EQ(substitute("zy|" + pattern, std::string(300, 'z') + text, "&"), expected)
                << pattern << " on " << text;
        }
    }
}

}  // namespace
