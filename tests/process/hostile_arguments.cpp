// Every efun and every operator, called with the values that careless or hostile code passes: each
// call gives a result or an LPC error, and the heap audit finds nothing afterwards. The calls are
// written from the driver's own list of efuns, so that a new efun is called too.
#include <gmock/gmock.h>

#include <sstream>
#include <string_view>
#include <vector>

#include "support/game.h"

namespace {

using testing::HasSubstr;

struct Efun {
    std::string_view name, target, signature;
};

constexpr Efun EFUNS[] = {
#define EFUN(name, signature, summary) {#name, #name, signature},
#define ALIAS(name, target, signature, summary) {#name, #target, signature},
#include "compiler/efuns.def"
};

// What LPC code is meant to be able to do with these is end the game or give itself any budget.
bool is_barred(const Efun& efun) {
    return efun.target == "shutdown" || efun.target == "set_eval_limit" ||
           efun.name.starts_with('_');
}

struct Arity {
    int least = 0, most = 0;
    bool returns_value = true;
};

// From a signature such as "int (string text, [int start], ...)".
Arity arity_of(std::string_view signature) {
    Arity arity;
    arity.returns_value = !signature.starts_with("void ");
    std::string_view parameters = signature.substr(signature.find('(') + 1);
    parameters.remove_suffix(1);
    while (!parameters.empty()) {
        const size_t comma = parameters.find(',');
        std::string_view parameter = parameters.substr(0, comma);
        parameters = comma == std::string_view::npos ? "" : parameters.substr(comma + 1);
        while (parameter.starts_with(' ')) parameter.remove_prefix(1);
        if (parameter == "...") {
            arity.most += 2;
            break;
        }
        ++arity.most;
        if (!parameter.starts_with('[') && parameter.find('=') == std::string_view::npos)
            arity.least = arity.most;
    }
    return arity;
}

// The values, fresh for each row, as some of them are changed by the calls. The last two are made
// in the calling object, so that one of them can destruct it.
constexpr std::string_view POOL = R"(
#define POOL_SIZE 19

mixed *pool() {
    mixed *self = ({ 0, 1 });
    mapping loop = ([ 0: 1 ]);
    object gone = clone_object("/hostile/thing");

    self[0] = self;
    loop["self"] = loop;
    destruct(gone);
    return ({ 0, -1, 0x7fffffff, -0x7fffffff - 1, to_float("nan"), to_float("-inf"), "",
              "/" + repeat_string("x", 199999), self, loop, gone, allocate_buffer(3),
              clone_object("/hostile/thing"), ([ "a": 1, 2: ({}) ]), ({ 1, "two", 3.0 }),
              (: error("raised\n") :), (: destruct(this_object()) :), "/hostile/thing", ({}) });
}

// Values that contain themselves are never freed: take them apart after each row.
void untangle(mixed *values) {
    foreach (mixed value in values) {
        if (arrayp(value)) {
            for (int i = 0; i < sizeof(value); i++) value[i] = 0;
        } else if (mapp(value)) {
            foreach (mixed key in keys(value)) map_delete(value, key);
        }
    }
}
)";

// Tracing everything is allowed, but would drown what the test has to say.
bool only_traces(const Efun& efun) {
    return efun.target == "set_debug_level" || efun.target == "set_malloc_mask";
}

// A row passes one value to every parameter, and then the value with its next two in the pool, in
// both orders: an array is followed by the two functions.
std::string efun_caller(const Efun& efun) {
    const Arity arity = arity_of(efun.signature);
    const std::string name(efun.name);
    std::ostringstream calls;
    for (int count = arity.least; count <= arity.most; ++count) {
        for (const char* pattern : {"aaa", "abc", "acb"}) {
            std::string arguments;
            for (int i = 0; i < count; ++i) {
                if (i) arguments += ", ";
                arguments += pattern[std::min(i, 2)];
            }
            calls << "    catch(" << (arity.returns_value ? "r = " : "") << name << "(" << arguments
                  << "));\n";
            if (only_traces(efun)) calls << "    set_debug_level(0);\n    set_malloc_mask(0);\n";
        }
    }
    for (int count = 0; count <= arity.most + 1; ++count) {
        std::string arguments;
        for (int i = 0; i < count; ++i) arguments += std::string(", ") + "abc"[std::min(i, 2)];
        calls << "    catch(r = evaluate(pointer" << arguments << "));\n";
        if (only_traces(efun)) calls << "    set_debug_level(0);\n    set_malloc_mask(0);\n";
    }
    return "#pragma no_strict_types\n#include \"pool.h\"\n\nvoid row(int i) {\n"
           "    mixed *fresh = pool();\n"
           "    mixed a = fresh[i], b = fresh[(i + 1) % POOL_SIZE], "
           "c = fresh[(i + 2) % POOL_SIZE], r;\n"
           "    function pointer = (: " +
           name + " :);\n\n" + calls.str() +
           "    untangle(fresh);\n    untangle(({ a, b, c, r }));\n}\n";
}

constexpr std::string_view OPERATORS = R"(#pragma no_strict_types
#include "pool.h"

void row(int i, int j) {
    mixed *fresh = pool();
    mixed a = fresh[i], b = fresh[j], r, x;

    catch(r = a + b); catch(r = a - b); catch(r = a * b); catch(r = a / b); catch(r = a % b);
    catch(r = a << b); catch(r = a >> b); catch(r = a & b); catch(r = a | b); catch(r = a ^ b);
    catch(r = a < b); catch(r = a > b); catch(r = a <= b); catch(r = a >= b);
    catch(r = a == b); catch(r = a != b); catch(r = a && b); catch(r = a || b);
    catch(r = -a); catch(r = ~a); catch(r = !a); catch(r = a ? b : a);
    catch(r = a[b]); catch(r = a[<b]); catch(r = a[b..]); catch(r = a[<b..]); catch(r = a[0..b]);
    catch(r = a[b..b]); catch(r = a[<b..<b]); catch(r = a[b..<b]); catch(r = a[b][b]);
    catch(r = ({ a, b })); catch(r = ([ a: b ])); catch(r = evaluate((: $1 + $2 :), a, b));
    catch(r = evaluate(a, b)); catch(r = call_other(a, "query", b)); catch(r = a->create(b));
    catch { foreach (mixed k, mixed v in a) r = k; };
    catch { foreach (mixed v in a) r = v; };
    catch { switch (a) { case 0: r = 1; break; case 1..5: r = 2; break; default: r = 3; } };
    catch { switch (a) { case "": r = 1; break; case "two": r = 2; break; } };

    x = a; catch(x += b); x = a; catch(x -= b); x = a; catch(x *= b); x = a; catch(x /= b);
    x = a; catch(x %= b); x = a; catch(x <<= b); x = a; catch(x >>= b); x = a; catch(x &= b);
    x = a; catch(x |= b); x = a; catch(x ^= b); x = a; catch(x++); x = a; catch(x--);
    x = a; catch(++x); x = a; catch(--x);
    x = a; catch(x[b] = b); x = a; catch(x[<b] = a); x = a; catch(x[b..b] = b);
    x = a; catch(x[b] += b); x = a; catch(x[b]++); x = a; catch(x[b][b] = a);

    untangle(fresh);
    untangle(({ a, b, r, x }));
}
)";

// The work is shared out, so that the parts run side by side.
constexpr int SHARDS = 12;

// The test itself: one fresh caller for each row, as a row may destruct its caller.
std::string runner(const std::vector<std::string>& names, int shard) {
    std::ostringstream list;
    for (const std::string& name : names) list << "\n    \"" << name << "\",";
    return R"(inherit "/test";
#include "/hostile/pool.h"

string *efuns = ({)" +
           list.str() + R"(
});

private void clear_things() {
    foreach (object thing in children("/hostile/thing")) if (thing) destruct(thing);
}

void test_every_efun() {
    foreach (string name in efuns) {
        // Some calls take long, as crypt() of the longest string does: this shows that the game is
        // still at work.
        debug_message(name + "\n");
        for (int i = 0; i < POOL_SIZE; i++) {
            object caller = clone_object("/hostile/" + name);
            mixed problem;

            reset_eval_cost();
            if (problem = catch(caller->row(i))) fail(name + ": " + problem, i);
            if (caller) destruct(caller);
            clear_things();
        }
    }
}

void test_every_operator() {
    for (int i = )" +
           std::to_string(shard) + R"(; i < POOL_SIZE; i += )" + std::to_string(SHARDS) + R"() {
        for (int j = 0; j < POOL_SIZE; j++) {
            object caller = clone_object("/hostile/operators");
            mixed problem;

            reset_eval_cost();
            if (problem = catch(caller->row(i, j))) fail("operators: " + problem, ({ i, j }));
            if (caller) destruct(caller);
            clear_things();
        }
    }
}
)";
}

class HostileArguments : public testing::TestWithParam<int> {};

TEST_P(HostileArguments, EveryEfunAndOperatorGivesAResultOrAnError) {
    Game game;
    std::vector<std::string> names;
    int index = 0;
    for (const Efun& efun : EFUNS) {
        if (is_barred(efun) || index++ % SHARDS != GetParam()) continue;
        names.emplace_back(efun.name);
        game.write("hostile/" + names.back() + ".c", efun_caller(efun));
    }
    game.write("hostile/pool.h", POOL);
    game.write("hostile/thing.c", "mixed query(mixed x) { return x; }\n");
    game.write("hostile/operators.c", OPERATORS);
    game.write("hostile/run.c", runner(names, GetParam()));

    EXPECT_EQ(game.run({"-N", "-f/hostile/run.c"}), 0);
    EXPECT_THAT(game.received(), HasSubstr("All tests passed."));
}

INSTANTIATE_TEST_SUITE_P(Shares, HostileArguments, testing::Range(0, SHARDS));

}  // namespace
