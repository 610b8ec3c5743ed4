/*
 * Decides which types go together and writes types out for messages. Plain types are looked up in
 * a table of bit masks, while classes and arrays are compared as whole values. The text functions
 * write into a buffer up to a limit and return the place to go on from, so that calls can be
 * chained.
 */
#include "compiler/type_checks.h"

#include <iterator>

#include "base/errors.h"
#include "base/text.h"
#include "compiler/classes.h"

namespace varlo {

namespace {

constexpr int NUM_BASE_TYPES = std::size(compiler_type_names);

// A mask with one bit for mixed and one for each type given.
template <class... Types>
constexpr int mixed_or(Types... types) {
    return (1 << TYPE_MIXED) | ((1 << types) | ...);
}

constexpr int ANY_BASE_TYPE = (1 << NUM_BASE_TYPES) - 1;

// For each base type, the declared types that take a value of it, and the types that an expression
// of it may be treated as.
struct base_type_t {
    int compatible;
    int is_type;
};

// The type's number is the index, so the rows must stay in the order of the type constants. The
// masks need not be symmetric: a void value fits a declared int, but an int value does not fit a
// declared void.
constexpr base_type_t base_types[NUM_BASE_TYPES] = {
    {0, 0},
    {ANY_BASE_TYPE, ANY_BASE_TYPE},
    {mixed_or(TYPE_NOVALUE, TYPE_VOID, TYPE_INT), mixed_or(TYPE_NOVALUE, TYPE_VOID)},
    {mixed_or(TYPE_VOID, TYPE_INT), mixed_or(TYPE_NOVALUE, TYPE_VOID)},
    {mixed_or(TYPE_INT, TYPE_FLOAT), mixed_or(TYPE_INT)},
    {mixed_or(TYPE_STRING), mixed_or(TYPE_STRING)},
    {mixed_or(TYPE_OBJECT), mixed_or(TYPE_OBJECT)},
    {mixed_or(TYPE_MAPPING), mixed_or(TYPE_MAPPING)},
    {mixed_or(TYPE_FUNCTION), mixed_or(TYPE_FUNCTION)},
    {mixed_or(TYPE_INT, TYPE_FLOAT), mixed_or(TYPE_FLOAT)},
    {mixed_or(TYPE_BUFFER), mixed_or(TYPE_BUFFER)},
};

char* put_type(char* to, const char* limit, int type, const char* name_of_class) {
    to = get_type_modifiers(to, limit, type);
    type = without_modifiers(type);
    // Each part ends in a space, which the next one relies on. An array of mixed is written as
    // just "array ", and any other array has its element type in front.
    if (type & TYPE_CLASS) {
        to = strput(to, limit, "class ");
        to = strput(to, limit, name_of_class);
        to = strput(to, limit, " ");
    } else if (type != ARRAY_OF_MIXED) {
        // Guards the index into the table of names.
        if ((type & ~TYPE_ARRAY) >= NUM_BASE_TYPES) fatal("Bad type\n");
        to = strput(to, limit, compiler_type_names[type & ~TYPE_ARRAY]);
        to = strput(to, limit, " ");
    }
    return type & TYPE_ARRAY ? strput(to, limit, "array ") : to;
}

}  // namespace

bool compatible_types(int given, int declared) {
    given = without_modifiers(given);
    declared = without_modifiers(declared);
    if (given == TYPE_MIXED || declared == TYPE_MIXED) return true;
    if (given == ARRAY_OF_MIXED && (declared & TYPE_ARRAY)) return true;
    if (declared == ARRAY_OF_MIXED && (given & TYPE_ARRAY)) return true;
    // Past this line both types are plain. Class or array bits would carry the index and the shift
    // below out of range. Arrays of different element types do not match here, even where the
    // elements would.
    if ((given | declared) & (TYPE_CLASS | TYPE_ARRAY)) return given == declared;
    return base_types[given].compatible & (1 << declared);
}

// For when neither side is the declared one. Int and void pass here in either order.
bool compatible_types2(int a, int b) {
    return compatible_types(a, b) || compatible_types(b, a);
}

bool is_type(int type, int base_type) {
    type = without_modifiers(type);
    // The class and array bits must be ruled out first, since type is an index into the table.
    return !(type & (TYPE_CLASS | TYPE_ARRAY)) && (base_types[type].is_type & (1 << base_type));
}

char* get_type_modifiers(char* to, const char* limit, int type) {
    static constexpr struct {
        int bit;
        const char* word;
    } modifiers[] = {
        {DECL_HIDDEN, "hidden "},    {DECL_PUBLIC, "public "}, {DECL_PRIVATE, "private "},
        {DECL_PROTECTED, "static "}, {DECL_NOMASK, "nomask "}, {DECL_VARARGS, "varargs "},
    };
    // Only the modifier bits are left, so the bits of the type itself cannot match a word. The
    // words come in the order of the table.
    const int present = type & ~without_modifiers(type);
    to = strput(to, limit, "");
    for (const auto& [bit, word] : modifiers) {
        if (present & bit) to = strput(to, limit, word);
    }
    return to;
}

char* get_type_name(char* to, const char* limit, int type) {
    return put_type(to, limit, type, type & TYPE_CLASS ? class_name(type & CLASS_INDEX_MASK) : "");
}

// Looks up no class, so a class is written without its name.
char* get_stored_type_name(char* to, const char* limit, int type) {
    return put_type(to, limit, type, "");
}

// With the names "int" and "string" this gives "( int vs string )".
char* get_two_types(char* to, const char* limit, int first, int second) {
    to = strput(to, limit, "( ");
    to = get_type_name(to, limit, first);
    to = strput(to, limit, "vs ");
    to = get_type_name(to, limit, second);
    return strput(to, limit, ")");
}

type_text_t type_text(int type) {
    type_text_t result;
    get_type_name(result.text, std::end(result.text), type);
    return result;
}

type_text_t two_types_text(int first, int second) {
    type_text_t result;
    get_two_types(result.text, std::end(result.text), first, second);
    return result;
}

void type_error(const char* message, int type) {
    // The text belongs to a temporary that lasts until the end of this statement. A pointer to it
    // must not be kept longer.
    yyerrorf("%s: \"%s\"", message, type_text(type).text);
}

}  // namespace varlo
