// The output buffer: what passes its limit is dropped, however it is added.
#include "values/outbuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace varlo;

TEST(OutputBuffer, KeepsExactlyTheFirstCharactersUpToItsLimit) {
    const std::string long_text(70'000, 'a');
    // Lambdas without captures convert to plain function pointers, so the three ways fit in one
    // table.
    const struct {
        const char* name;
        void (*add)(outbuffer_t*, const std::string&);
    } ways[] = {
        {"add", [](outbuffer_t* out, const std::string& text) { outbuf_add(out, text); }},
        {"addv",
         [](outbuffer_t* out, const std::string& text) { outbuf_addv(out, "<%s>", text.c_str()); }},
        {"repeated",
         [](outbuffer_t* out, const std::string& text) {
             outbuf_add_repeated(out, text[0], static_cast<int>(text.size()));
         }},
    };
    for (const auto& [name, add] : ways) {
        outbuffer_t out;
        outbuf_add(&out, "start ");
        // Six characters are in the buffer already, so the 70,000 cannot all fit, and the addition
        // must be cut rather than refused.
        add(&out, long_text);
        ASSERT_EQ(out.text().size(), MAX_OUTBUFFER_SIZE) << name;
        EXPECT_TRUE(out.is_full()) << name;
        // The terminator stands behind the last character that counts, so the array has to be one
        // longer than the limit.
        EXPECT_EQ(out.buffer[MAX_OUTBUFFER_SIZE], '\0') << name;
        EXPECT_EQ(out.text().substr(0, 7), std::string(name) == "addv" ? "start <" : "start a")
            << name;
        // For addv the text ends in '>', so an 'a' here shows that the tail was dropped.
        EXPECT_EQ(out.text().back(), 'a') << name;

        // Once the buffer is full, a string, a character and a formatted number must each leave it
        // as it is.
        outbuf_add(&out, "more");
        outbuf_addchar(&out, 'z');
        outbuf_addv(&out, "%d", 5);
        EXPECT_EQ(out.text().size(), MAX_OUTBUFFER_SIZE) << name;
        EXPECT_EQ(out.text().back(), 'a') << name;
        outbuf_release(&out);
    }
}

TEST(OutputBuffer, AnUntouchedOneGivesTheEmptyString) {
    outbuffer_t out;
    // Nothing was added, so the value is a constant string.
    const svalue_t text = outbuf_take(&out);
    EXPECT_EQ(text.subtype, STRING_CONSTANT);
    EXPECT_EQ(svalue_text(text), "");
}

}  // namespace
