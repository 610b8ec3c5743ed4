// The first argument of the master's parser_error_message(), and the details that follow the object.

#define PERR_NOT_HERE 1            // the noun, and whether it is plural
#define PERR_NONLIVING 2           // the same
#define PERR_OUT_OF_REACH 3        // the same
#define PERR_AMBIGUOUS 4           // the objects that fit
#define PERR_BAD_ORDINAL 5         // how many there are
#define PERR_MESSAGE 6             // a finished message
#define PERR_UNKNOWN_WORDS 7       // the words
#define PERR_PLURAL_NOT_ALLOWED 8  // nothing
