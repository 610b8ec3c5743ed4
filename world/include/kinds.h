// What typeof() returns.

#define T_NUMBER "int"
#define T_STRING "string"
#define T_ARRAY "array"
#define T_OBJECT "object"
#define T_MAPPING "mapping"
#define T_FUNCTION "function"
// The macro says real, but the string to compare with is "float".
#define T_REAL "float"
#define T_BUFFER "buffer"
#define T_CLASS "class"
