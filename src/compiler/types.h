// Compile-time type words: a base type or a class, perhaps an array of it, and the modifiers of a
// declaration.
#pragma once

namespace varlo {

inline constexpr int TYPE_UNKNOWN = 0;
inline constexpr int TYPE_MIXED = 1;
inline constexpr int TYPE_NOVALUE = 2;  // an expression or efun that leaves nothing on the stack
inline constexpr int TYPE_VOID = 3;
inline constexpr int TYPE_INT = 4;
inline constexpr int TYPE_STRING = 5;
inline constexpr int TYPE_OBJECT = 6;
inline constexpr int TYPE_MAPPING = 7;
inline constexpr int TYPE_FUNCTION = 8;
inline constexpr int TYPE_FLOAT = 9;
inline constexpr int TYPE_BUFFER = 10;
inline constexpr int TYPE_ARRAY = 0x40;
inline constexpr int TYPE_CLASS = 0x80;  // with the class's index in the low bits
inline constexpr int CLASS_INDEX_MASK = 0x3F;
inline constexpr int ARRAY_OF_MIXED = TYPE_ARRAY | TYPE_MIXED;

inline constexpr const char* compiler_type_names[] = {"unknown",  "mixed",  "void",   "void",
                                                      "int",      "string", "object", "mapping",
                                                      "function", "float",  "buffer"};

// Beside TYPE_CLASS this bit is part of the class's index.
inline constexpr int DECL_VARARGS = 0x20;
// The access levels, from the most restrictive up. They are compared as numbers.
inline constexpr int DECL_HIDDEN = 0x100;  // private to an inherited program
inline constexpr int DECL_PRIVATE = 0x200;
inline constexpr int DECL_PROTECTED = 0x400;
inline constexpr int DECL_VISIBLE = 0x800;  // no access keyword
inline constexpr int DECL_PUBLIC = 0x4000;
inline constexpr int DECL_ACCESS =
    DECL_HIDDEN | DECL_PRIVATE | DECL_PROTECTED | DECL_VISIBLE | DECL_PUBLIC;
inline constexpr int DECL_NOMASK = 0x1000;
inline constexpr int DECL_NOSAVE = 0x2000;  // "static" is this and DECL_PROTECTED
inline constexpr int DECL_MODIFIERS = DECL_ACCESS | DECL_NOMASK | DECL_NOSAVE;

constexpr int without_modifiers(int type) {
    return type & ~(type & TYPE_CLASS ? DECL_MODIFIERS : DECL_MODIFIERS | DECL_VARARGS);
}

}  // namespace varlo
