// The "set" command.

#include "driver/master.h"
#include "editor/ed_session.h"

namespace varlo {
namespace {

constexpr int VERSION = 601;
constexpr size_t MAX_SETTING_NAME = 15;

struct setting_t {
    const char* name;
    EdSetting bit;
};

// show_settings() prints the names in this order. None may begin with "no", because
// switch_setting() strips that before it compares.
constexpr setting_t settings[] = {
    {"number", ED_NUMBER},         {"list", ED_LIST},
    {"print", ED_PRINT},           {"eightbit", ED_EIGHTBIT},
    {"autoindent", ED_AUTOINDENT}, {"excompatible", ED_EXCOMPATIBLE},
    {"dprint", ED_DPRINT},         {"verbose", ED_VERBOSE},
};

int show_settings(ed_call_t& call) {
    // The number holds both parts: 601 prints as 6.1.
    outbuf_addv(&call.out, "ed version %d.%d\n", VERSION / 100, VERSION % 100);
    for (const auto& [name, bit] : settings) {
        outbuf_addv(&call.out, "%s:%s ", name, call.buffer->flags & bit ? "on" : "off");
    }
    outbuf_addv(&call.out, "\nshiftwidth:%d\n", call.buffer->shiftwidth);
    return ED_OK;
}

int save_settings(const ed_buffer_t& buffer) {
    if (buffer.restricted) return ED_SET_FAILED;
    push_object(buffer.owner);
    // Flags and shiftwidth travel in one number, so the setting bits must lie clear of the low
    // four, which a shiftwidth of up to 9 needs.
    push_number(buffer.flags | buffer.shiftwidth);
    // The two values pushed above are the arguments of the call. A result that does not count as
    // true is reported as a failure.
    return is_true(apply_master_ob(APPLY_SAVE_ED_SETUP, 2)) ? ED_OK : ED_SET_FAILED;
}

// Reads a single digit, so the width set here is 0 to 9. Without a digit the old width stays.
int set_shiftwidth(ed_call_t& call) {
    call.skip_blanks();
    if (!is_digit(*call.inptr)) return ED_SET_FAILED;
    call.buffer->shiftwidth = *call.inptr - '0';
    return ED_OK;
}

// "nolist" becomes "list" with turns_off set, and clears that bit. Names must match in full, and
// an unknown one changes no flag.
int switch_setting(ed_buffer_t& buffer, std::string_view word) {
    const bool turns_off = word.starts_with("no");
    if (turns_off) word.remove_prefix(2);
    for (const auto& [name, bit] : settings) {
        if (word != name) continue;
        buffer.flags = turns_off ? buffer.flags & ~bit : buffer.flags | bit;
        return ED_OK;
    }
    return ED_SET_FAILED;
}

}  // namespace

int set_command(ed_call_t& call) {
    // The "t" may be left out if the word ends here, so the letters before it have already been
    // read by the caller.
    if (!call.accept('t') && !call.at_end_of_word()) return ED_BAD_SYNTAX;
    if (call.at_end()) return show_settings(call);

    const std::string_view word = call.read_word();
    if (word.size() > MAX_SETTING_NAME) {
        call.print("Too long argument to 'set'!\n");
        // The message has been printed, so the command ends with ED_OK and not with an error
        // status.
        return ED_OK;
    }
    // These two words are not in the table and must be taken out before switch_setting(), which
    // would refuse them.
    if (word == "save") return save_settings(*call.buffer);
    if (word == "shiftwidth") return set_shiftwidth(call);
    return switch_setting(*call.buffer, word);
}

}  // namespace varlo
