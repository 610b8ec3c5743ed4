// Regular expressions, for the efuns and the editor.
#pragma once

namespace varlo {

inline constexpr int NSUBEXP = 10;

// One block, released with debugfree().
struct regexp {
    // After a match, where it and each of its groups begin and end.
    const char* startp[NSUBEXP];
    const char* endp[NSUBEXP];
    char regstart;        // every match begins with this, if it is not 0
    bool reganch;         // a match can begin only where the text does
    const char* regmust;  // every match contains this, if it is not null
    bool looks_back;      // it has a ^ or a word test, and so cares where the text begins
    int num_choices;      // the places where a search can go more than one way
    int size;
    char program[];
};

// Who is told of an error: an efun finds it in regexp_error, the editor in its output.
enum RegexpUser { REGEXP_EFUN = 1, REGEXP_EDITOR = 2 };
inline RegexpUser regexp_user = REGEXP_EFUN;
inline const char* regexp_error = nullptr;

// None of these raises. regcomp() and regsub() return null after an error.
[[nodiscard]] regexp* regcomp(const char* pattern, bool excompat);
// The first match, in time proportional at worst to the pattern's size times the text's.
bool regexec(regexp* compiled, const char* text);
// The same for a match that begins where the text does.
bool regexec_at_start(regexp* compiled, const char* text);
// Writes source, with the parts of the last match filled in, and returns the address of its NUL.
char* regsub(const regexp* compiled, const char* source, char* destination, int room);

}  // namespace varlo
