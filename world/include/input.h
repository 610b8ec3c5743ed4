// The flags of input_to() and get_char().

#define I_NO_ECHO 1    // what is typed is not shown
#define I_NO_ESCAPE 2  // a line that begins with "!" is input too, not a command
