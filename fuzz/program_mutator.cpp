/*
 * Changes an LPC program by one line: it erases, copies, replaces or adds a guarded statement, and
 * new statements are grown from a grammar. mutate_program() finds the lines it may touch, and a
 * Generator seeded by the caller picks the line, the text and the kind of change. Inside the
 * Generator, expand() and choose() work in turns until no "@" is left. Calls to efuns are built
 * from the driver's own tables, so their arguments mostly have types that the efun accepts. The
 * same source and seed give the same result.
 */
#include "program_mutator.h"

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "compiler/instructions.h"
#include "compiler/types.h"

namespace varlo::fuzz {
namespace {

// The catch keeps a runtime error inside its line, so the lines after it still run.
// changeable_lines() knows a line by exactly this text, four blanks included, so the seeds have to
// be written in the same way.
constexpr std::string_view LINE_START = "    catch { ";
constexpr std::string_view LINE_END = " };";
constexpr int MAX_DEPTH = 4;

// In a production, "@" and a letter stand for that rule. At the greatest depth only those without
// an
// "@" are chosen, if the rule has any.
const std::map<char, std::vector<std::string_view>> GRAMMAR = {
    // Statements.
    {'S',
     {"@C",
      "@C",
      "@C",
      "@C",
      "@C",
      "@C",
      "@C",
      "@C",
      "@S @S",
      "@v = @e;",
      "@v = @e;",
      "@l @= @e;",
      "@l @= @e;",
      "@l++;",
      "--@l;",
      "if (@e) { @S }",
      "if (@e) { @S } else { @S }",
      "for (i = 0; i < @i; i++) { @S }",
      "for (i = 0; i < 3; i++) { @S if (@e) continue; @S }",
      "while (@e) { @S if (@e) break; }",
      "do { @S } while (--i > 0);",
      "foreach (@v in @e) { @S }",
      "foreach (@v, @v in @m) { @S }",
      "foreach (@v in @a) { if (@e) return @e; @S }",
      "switch (@w) { case 0: @S case 1: @S break; case 2: default: @S }",
      "switch (@w) { case -5..-1: @S break; case 100..MAX: @S case 7: break; }",
      "switch (@w) { case \"ball\": @S case 0: break; case \"\": @S }",
      "catch { @S };",
      "if (@e) return @e;",
      "a = time_expression { @S };",
      "destruct(this_object());",
      "a = b;"}},
    {'=', {"=", "+=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}},
    {'+',
     {"+", "+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", "<", "<=", ">",
      ">=", "==", "!=", "&&", "||"}},
    // Variables, and whatever can be assigned to.
    {'v', {"a", "b", "c", "d", "x", "y"}},
    {'l',
     {"@v", "@v", "@v[@i]", "@v[<@i]", "@v[@w]", "@v[@i][@i]", "@v[@i..@i]", "@v[<@i..<@i]",
      "@v[@i..]", "((class pair)@v)->first"}},
    // Any expression; and one whose type the compiler does not know.
    {'e', {"@v", "@w", "@i", "@r", "@s", "@a", "@m", "@o", "@f", "@b", "@w", "@w", "a", "0"}},
    {'w',
     {"a",
      "b",
      "c",
      "x",
      "@l",
      "same(@e)",
      "same(@e)",
      "same(@w @+ @w)",
      "same(@i @+ @i)",
      "same(-@w)",
      "same(!@e)",
      "same(~@w)",
      "same(@e ? @w : @w)",
      "same(@l @= @e)",
      "same(@l--)",
      "same(++@l)",
      "@w[@i..@i]",
      "@w[<@i..]",
      "same(catch(@v = @e))",
      "same(evaluate(@f, @e))",
      "same((*@f)(@a...))",
      "same(@o->@n(@e))",
      "same(@n(@e, @e))",
      "same(@n(@a...))",
      "same(new(class pair, first: @e))",
      "same(sscanf(@s, @s, @l, @v))",
      "same(parse_command(@s, @o, @s, @v, @l))",
      "same(@V)",
      "same(@V)"}},
    {'n', {"run", "callback", "callback", "same", "simul_same"}},
    // By type.
    {'i', {"0",   "0",   "1",   "1",    "2",   "3",   "-1",  "-2", "7",          "32",
           "100", "499", "500", "4096", "MAX", "MIN", "'a'", "i",  "sizeof(@w)", "@w"}},
    {'r', {"0.0", "1.5", "-2.25", "3000000000.0", "HUGE", "(HUGE - HUGE)", "to_float(@i)", "@w"}},
    {'s',
     {"\"\"",
      "\"callback\"",
      "\"callback\"",
      "\"run\"",
      "\"verb\"",
      "\"a\"",
      "\"ball\"",
      "\"verb red ball\"",
      "\"OBJ\"",
      "\"OBS in LIV\"",
      "\"/tmp/source\"",
      "\"/tmp/source\"",
      "\"/thing\"",
      "\"/tmp/virtual\"",
      "\"/tmp/a\"",
      "\"/tmp/b.o\"",
      "\"/tmp/\"",
      "\"/tmp/*\"",
      "\"one two\\nthree\\n\"",
      "\"%s %d\"",
      "\"%O\"",
      "\"%-=9s%#20s\"",
      "\"%o 'in' %i\"",
      "\"(a|b)*l+\"",
      "\"%^a%^ b\"",
      "\"LPC_line\"",
      "\"1,$p\"",
      "\"127.0.0.1 9\"",
      "\" \"",
      "repeat_string(@s, @i)",
      "(@s + @s)",
      "(\"\" + @w)",
      "save_variable(@e)",
      "@w"}},
    {'a',
     {"({})", "({ 3, 1, 2 })", "({ \"ball\", \"a\" })", "({ @e })", "({ @e, @e, @e })",
      "({ @o, @o })", "({ @s, @s })", "({ @a..., @e })", "allocate(@i, @e)", "id_matrix()",
      "objects()", "@w"}},
    {'m', {"([])", "([ \"a\": \"b\", 1: 2 ])", "([ @e: @e ])", "([ @s: @e, @o: @e ])", "@w"}},
    {'o',
     {"this_object()", "this_object()", "this_player()", "this_player()", "previous_object()",
      "master()", "environment()", "new(\"/thing\")", "new(\"/tmp/source\")",
      "load_object(\"/tmp/source\")", "find_object(\"/simul_efun\")", "d", "@w"}},
    {'f',
     {"(: callback :)", "(: callback :)", "(: run :)", "(: simul_same :)", "(: callback, @e :)",
      "(: $1 @+ $2 :)", "(: callback($1, $(@e)) :)", "(: destruct($(@o)) :)", "(: @E :)",
      "(: @E, @e :)", "(: error(\"x\") :)", "function(mixed x, mixed y) { @S return @e; }",
      "bind(@f, @o)", "@w"}},
    {'b', {"allocate_buffer(4)", "allocate_buffer(@i)", "@w"}},
};

// The array bit is tested first because an array's type also carries the type of its elements: an
// array of strings gives 'a', whereas the switch would match no case. A type without a rule of its
// own gets 'e', any expression.
char rule_for_type(int type) {
    if (type & TYPE_ARRAY) return 'a';
    switch (type) {
        case TYPE_INT: return 'i';
        case TYPE_FLOAT: return 'r';
        case TYPE_STRING: return 's';
        case TYPE_OBJECT: return 'o';
        case TYPE_MAPPING: return 'm';
        case TYPE_FUNCTION: return 'f';
        case TYPE_BUFFER: return 'b';
        default: return 'e';
    }
}

// Besides those of GRAMMAR it has three rules that come from the efun list: E is an efun's name, V
// a call that has a value, and C any call as a statement.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // The limit must not be 0, as a remainder by 0 is undefined. So one_of() needs a container
    // with at least one item.
    size_t below(size_t limit) { return random_() % limit; }

    template <class Items>
    const auto& one_of(const Items& items) {
        return items[below(items.size())];
    }

    // Copies the production and puts an expansion, one level deeper, in the place of each "@" and
    // its letter. For example, "@l++;" may turn into "@v" for the 'l', then "b" for the 'v', which
    // gives "b++;".
    std::string expand(std::string_view production, int depth = 0) {
        std::string text;
        for (size_t i = 0; i < production.size(); ++i) {
            if (production[i] == '@') {
                // The ++i steps over the letter, so an "@" must never end a production. What
                // choose() returns may hold further "@" pairs, and the inner expand() resolves
                // them.
                text += expand(choose(production[++i], depth), depth + 1);
            } else {
                text += production[i];
            }
        }
        return text;
    }

private:
    std::string choose(char rule, int depth) {
        // These letters have no entry in GRAMMAR, and at() would throw for them, so they are dealt
        // with first.
        if (rule == 'E') return any_efun().word;
        if (rule == 'V' || rule == 'C') return efun_call(rule == 'C');
        for (int tries = 0;; ++tries) {
            const std::string_view production = one_of(GRAMMAR.at(rule));
            const bool is_leaf = production.find('@') == production.npos;
            // A leaf is always taken. Any other production needs depth plus 0, 1 or 2 to be below
            // the limit of 4: at depth 2 a draw of 2 refuses it, and from depth 4 on each draw
            // does. The limit rises by one after every 50 tries, because a rule such as 'l' has no
            // leaf and the loop would otherwise never end there.
            if (is_leaf || depth + below(3) < MAX_DEPTH + tries / 50u)
                return std::string(production);
        }
    }

    const keyword_t& any_efun() {
        for (;;) {
            const int row = below(predefs.size());
            // Internal efuns are drawn again, so the loop relies on the table having at least one
            // that is not internal.
            if (!is_internal_efun(row)) return predefs[row];
        }
    }

    // The arguments are still "@" pairs here, which expand() fills in later. An efun with a value
    // and one int argument gives "name(@i)" as an expression and "@v = name(@i);" as a statement.
    std::string efun_call(bool as_statement) {
        const keyword_t& efun = any_efun();
        const std::string call = efun.word + ("(" + arguments_for(efun) + ")");
        if (efun.ret_type != TYPE_NOVALUE) return as_statement ? "@v = " + call + ";" : call;
        // A call without a value cannot stand in an expression, so another efun is drawn until one
        // has a value.
        return as_statement ? call + ";" : efun_call(false);
    }

    std::string arguments_for(const keyword_t& efun) {
        // A negative max_args means that there is no upper limit, and up to two extra arguments
        // are tried. The count includes both ends: with 1 and 3, below(3) adds 0 to 2.
        const int most = efun.max_args < 0 ? efun.min_args + 2 : efun.max_args;
        const int count = efun.min_args + below(most - efun.min_args + 1);
        // From arg_index on, the table holds one list of accepted types for each argument, and a 0
        // ends each list.
        auto types = efun_arg_types.begin() + efun.arg_index;
        std::string arguments;
        for (int i = 0; i < count; ++i) {
            char rule = 'e';
            // Without an upper limit, only the required arguments have their lists read; the extra
            // ones may be any expression.
            if (efun.max_args >= 0 || i < efun.min_args) {
                const std::span accepted(types, std::find(types, efun_arg_types.end(), 0));
                rule = rule_for_type(one_of(accepted));
                // The 1 steps over the 0. With int, string, 0, object, 0 the first argument
                // becomes 'i' or 's', and moving on by 3 reaches the object of the second.
                types += accepted.size() + 1;
            }
            arguments += (i > 0 ? ", @" : "@") + std::string(1, rule);
        }
        return arguments;
    }

    // The C++ standard fixes the sequence of mt19937, so a seed does not depend on the library in
    // use.
    std::mt19937 random_;
};

// Offsets, not pointers, so that a place found in the source also holds in the copy that is
// changed.
struct Span {
    size_t start;
    size_t length;
};

// With their line ends.
std::vector<Span> changeable_lines(std::string_view source) {
    std::vector<Span> lines;
    // Text after the last line end is not looked at, so a final line without one is never changed.
    for (size_t start = 0, end; (end = source.find('\n', start)) != source.npos; start = end + 1) {
        if (source.substr(start).starts_with(LINE_START)) lines.push_back({start, end + 1 - start});
    }
    return lines;
}

}  // namespace

std::string mutate_program(std::string_view source, unsigned seed) {
    std::string program(source);
    const std::vector<Span> lines = changeable_lines(source);
    // Without a line to choose from, one_of() would divide by 0.
    if (lines.empty()) return program;

    Generator generator(seed);
    const auto [start, length] = generator.one_of(lines);
    const Span other = generator.one_of(lines);
    const std::string fresh =
        std::string(LINE_START) + generator.expand("@S") + std::string(LINE_END) + "\n";
    // Of eight equal chances, one erases, one copies a line to a place before the chosen one,
    // three replace, one adds before and two add after.
    switch (generator.below(8)) {
        case 0: return program.erase(start, length);
        // The copied text comes from the source and not from the program, which is being changed.
        // Both lines may be the same one, which then appears twice.
        case 1: return program.insert(start, source.substr(other.start, other.length));
        case 2:
        case 3:
        case 4: return program.replace(start, length, fresh);
        case 5: return program.insert(start, fresh);
        default: return program.insert(start + length, fresh);
    }
}

}  // namespace varlo::fuzz
