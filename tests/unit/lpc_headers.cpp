// The constants that world/include/ gives to LPC code are the driver's own. Those that the driver
// has no names for are tested in lpc/efuns/headers.c.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "base/settings.h"
#include "base/text.h"
#include "compiler/opcodes.h"
#include "network/comm.h"
#include "network/socket_efuns.h"
#include "network/socket_table.h"
#include "packages/parser/errors.h"

namespace varlo {
namespace {

using constants_t = std::map<std::string, int>;

// The # operator takes the argument as it is written, so a constant that is itself a macro still
// gives its name as the key and its value as the number.
#define NAMED(constant) \
    { #constant, constant }

// Reads the header word by word: "#define X 3" becomes {"X", 3}, and other words are skipped. Each
// #define needs a name and a decimal number after it. One without a number would put the stream in
// a failed state and end the reading there. A header that cannot be opened gives an empty map,
// which then differs from what is expected.
constants_t defined_in(const std::string& header) {
    constants_t constants;
    std::ifstream file(SOURCE_DIRECTORY "/world/include/" + header);
    for (std::string word, name; file >> word;) {
        if (word == "#define" && file >> name) file >> constants[name];
    }
    return constants;
}

TEST(LpcHeaders, Settings) {
    // The three kinds of setting expand to the same thing, so a name's position here is its line
    // in the list, whatever its kind.
    const std::string names[] = {
#define TEXT_SETTING(name, key, need) #name,
#define NUMBER_SETTING(name, key, need) #name,
#define FIXED_SETTING(name, value) #name,
#include "base/settings.def"
    };
    constants_t expected;
    for (int index = 0; index < NUM_SETTINGS; ++index) {
        std::string name = "config_" + names[index];
        std::ranges::transform(name, name.begin(), to_upper);
        // A setting named abc at position 3 must appear as CONFIG_ABC with the value 3. Unused
        // ones are left out but still take up a number, so those after them keep theirs.
        if (!name.starts_with("CONFIG_UNUSED")) expected[name] = index;
    }
    EXPECT_EQ(defined_in("config.h"), expected);
}

TEST(LpcHeaders, Sockets) {
    const constants_t expected = {
        NAMED(MUD),           NAMED(STREAM),          NAMED(DATAGRAM),
        NAMED(STREAM_BINARY), NAMED(DATAGRAM_BINARY), NAMED(SOCKET_OK),
#define SOCKET_ERROR(constant, code, message) NAMED(constant),
#include "network/socket_errors.def"
    };
    // The maps are compared whole: a constant that is missing from the header, one too many in it,
    // or a different number fails alike.
    EXPECT_EQ(defined_in("sockets.h"), expected);
}

TEST(LpcHeaders, FunctionPointersInputAndParserErrors) {
    EXPECT_EQ(defined_in("functions.h"),
              (constants_t{NAMED(FP_LOCAL), NAMED(FP_EFUN), NAMED(FP_SIMUL), NAMED(FP_FUNCTIONAL),
                           NAMED(FP_MASK), NAMED(FP_HAS_ARGUMENTS), NAMED(FP_OWNER_DESTED),
                           NAMED(FP_NOT_BINDABLE)}));
    EXPECT_EQ(defined_in("input.h"), (constants_t{NAMED(I_NO_ECHO), NAMED(I_NO_ESCAPE)}));
    EXPECT_EQ(defined_in("parser.h"),
              (constants_t{NAMED(PERR_NOT_HERE), NAMED(PERR_NONLIVING), NAMED(PERR_OUT_OF_REACH),
                           NAMED(PERR_AMBIGUOUS), NAMED(PERR_BAD_ORDINAL), NAMED(PERR_MESSAGE),
                           NAMED(PERR_UNKNOWN_WORDS), NAMED(PERR_PLURAL_NOT_ALLOWED)}));
}

}  // namespace
}  // namespace varlo
