// Sessions: how they begin and end, and the efuns that reach them.
#include "editor/ed.h"

#include <utility>

#include "base/limits.h"
#include "driver/master.h"
#include "editor/ed_session.h"
#include "efuns/efunctions.h"
#include "interpreter/interpret.h"
#include "interpreter/recovery.h"

namespace varlo {
namespace {

// The rest of a longer command is dropped.
constexpr size_t MAX_COMMAND = ED_MAX_LINE - 2;
constexpr int MODE_NO_SESSION = -1;
constexpr int MODE_HELP = -2;

ed_buffer_t* ed_buffer_list = nullptr;
ed_call_t* innermost_call = nullptr;
size_t steps_taken = 0;

ed_buffer_t* find_ed_buffer(const object_t* ob) {
    ed_buffer_t* buffer = ob->flags & O_HAS_ED_BUFFER ? ed_buffer_list : nullptr;
    while (buffer && buffer->owner != ob) buffer = buffer->next_ed_buf;
    return buffer;
}

ed_buffer_t* add_ed_buffer(object_t* ob) {
    auto* buffer = allocate_record<ed_buffer_t>(TAG_ED, "ed_start: ED_BUFFER");
    buffer->owner = ob;
    buffer->next_ed_buf = std::exchange(ed_buffer_list, buffer);
    ob->flags |= O_HAS_ED_BUFFER;
    return buffer;
}

// Nobody can find the session afterwards.
void detach_from_owner(ed_buffer_t* buffer) {
    ed_buffer_t** link = &ed_buffer_list;
    while (*link != buffer) link = &(*link)->next_ed_buf;
    *link = buffer->next_ed_buf;
    std::exchange(buffer->owner, nullptr)->flags &= ~O_HAS_ED_BUFFER;
}

// Runs work(call), and returns what it printed.
template <class Work>
svalue_t serve(ed_buffer_t* buffer, Work work) {
    ed_call_t call;
    call.buffer = buffer;
    call.outer = innermost_call;
    cleanup_t end_call{[&] {
        innermost_call = call.outer;
        outbuf_release(&call.out);
    }};
    push_error_handler(end_call);
    if (!innermost_call) steps_taken = 0;
    innermost_call = &call;

    work(call);
    const svalue_t printed = outbuf_take(&call.out);
    pop_stack();
    return printed;
}

void retrieve_setup(ed_call_t& call) {
    push_object(call.buffer->owner);
    const svalue_t* setup = apply_master_ob(APPLY_RETRIEVE_ED_SETUP, 1);
    if (!call.buffer || !setup || setup->type != T_NUMBER || setup->u.number == 0) return;
    call.buffer->flags = setup->u.number & ED_SETTINGS_MASK;
    call.buffer->shiftwidth = setup->u.number & ED_SHIFTWIDTH_MASK;
}

void open_first_file(ed_call_t& call, const char* file) {
    ed_file_name_t path;
    if (!file || !check_file_name(call, file, false, path)) return call.print("No file.\n");
    if (edit_file(call, path)) call.buffer->CurLn = std::min(1, call.buffer->text.last());
}

void take_line(ed_call_t& call, const char* line) {
    if (call.buffer->moring) return print_help2(call);
    if (call.buffer->appending) return report_status(call, more_append(call, line));

    char inlin[ED_MAX_LINE];
    const size_t length = std::string_view(line).copy(inlin, MAX_COMMAND);
    strput(inlin + length, std::end(inlin), "\n");
    call.inptr = inlin;
    run_command_line(call);
}

void write_where_master_says(ed_buffer_t* buffer) {
    copy_and_push_string(buffer->fname.data());
    const svalue_t* answer = apply_master_ob(APPLY_GET_SAVE_FILE_NAME, 1);
    if (!answer || answer->type != T_STRING) return;

    const char* path = answer->u.string;
    ed_call_t call;
    call.buffer = buffer;
    dowrite(call, 1, buffer->text.last(), path[0] == '/' ? path + 1 : path, false);
    outbuf_release(&call.out);
}

const char* message_of(int status) {
    switch (status) {
        case ED_QUIT: return "Exit from ed.\n";
        case ED_UNSAVED_CHANGES: return "File has been changed.\n";
        case ED_SET_FAILED: return "`set' command failed.\n";
        case ED_SUBSTITUTION_FAILED: return "string substitution failed.\n";
        case ED_OUT_OF_MEMORY: return "Out of memory: text may have been lost.\n";
        case ED_UNKNOWN_COMMAND: return "Unrecognized command.\n";
        case ED_BAD_RANGE: return "Bad line range.\n";
        case ED_BAD_LINE: return "Bad line number.\n";
        case ED_BAD_SYNTAX: return "Bad command syntax.\n";
        case ED_NO_RANGE_ALLOWED: return "Cannot use ranges with that command.\n";
        case ED_RESTRICTED: return "That command is restricted.\n";
        case ED_NO_ADDRESS_ALLOWED: return "Cannot use lines or ranges with that command.\n";
        case ED_BAD_FILE: return "File command failed.\n";
        case ED_BAD_MARK: return "A mark must be in the range 'a to 'z.\n";
        case ED_BAD_PATTERN: return "Bad pattern in search and replace.\n";
        case ED_BAD_REPLACEMENT: return "Bad replacement in search and replace.\n";
        case ED_BAD_DESTINATION: return "Bad destination for move or copy.\n";
        case ED_END_OF_FILE: return "End of file.\n";
        case ED_SEARCH_FAILED: return "Search failed.\n";
        default: return "Failed command.\n";
    }
}

void refuse_destructed_editor() {
    if (is_destructed(current_object)) error("destructed objects can't use ed.\n");
}

}  // namespace

void free_ed_buffer(ed_buffer_t* buffer) {
    for (ed_call_t* call = innermost_call; call; call = call->outer) {
        if (call->buffer == buffer) call->buffer = nullptr;
    }
    if (buffer->owner) detach_from_owner(buffer);
    buffer->text.clear();
    if (buffer->oldpat) debugfree(buffer->oldpat);
    debugfree(buffer);
}

void count_editor_steps(size_t steps) {
    steps_taken += steps;
    if (steps_taken > static_cast<size_t>(max_cost)) too_long_evaluation();
}

void report_status(ed_call_t& call, int status) {
    if (status >= 0) return;
    call.print(message_of(status));
    if (status == ED_QUIT) free_ed_buffer(call.buffer);
}

void ed_regexp_error(const char* message) {
    if (!innermost_call) return;
    outbuf_addv(&innermost_call->out, "ed: regular expression error: %s", message);
}

svalue_t object_ed_start(object_t* ob, const char* file, bool restricted) {
    return serve(nullptr, [&](ed_call_t& call) {
        call.buffer = add_ed_buffer(ob);
        call.buffer->restricted = restricted;
        retrieve_setup(call);
        if (call.buffer) open_first_file(call, file);
    });
}

svalue_t object_ed_cmd(object_t* ob, const char* line) {
    return serve(find_ed_buffer(ob), [&](ed_call_t& call) { take_line(call, line); });
}

int object_ed_mode(const object_t* ob) {
    const ed_buffer_t* buffer = find_ed_buffer(ob);
    if (!buffer) return MODE_NO_SESSION;
    if (buffer->moring) return MODE_HELP;
    return buffer->appending ? buffer->CurLn + 1 : 0;
}

void object_save_ed_buffer(object_t* ob) {
    ed_buffer_t* buffer = find_ed_buffer(ob);
    if (!buffer) return;
    detach_from_owner(buffer);
    run_guarded([&] { write_where_master_says(buffer); });
    free_ed_buffer(buffer);
    // One that the master's answer has started would outlive its owner.
    object_discard_ed_buffer(ob);
}

void object_discard_ed_buffer(object_t* ob) {
    if (ed_buffer_t* buffer = find_ed_buffer(ob)) free_ed_buffer(buffer);
}

void f_ed_start() {
    const auto args = efun_arguments();
    refuse_destructed_editor();
    if (find_ed_buffer(current_object)) {
        error("ed_start() called while an ed session is already started.\n");
    }
    const char* file = args.empty() ? nullptr : args[0].u.string;
    efun_return(args, object_ed_start(current_object, file, optional_number(args, 1) != 0));
}

void f_ed_cmd() {
    const auto args = efun_arguments();
    refuse_destructed_editor();
    if (!find_ed_buffer(current_object)) error("ed_cmd() called with no ed session active.\n");
    efun_return(args, object_ed_cmd(current_object, args[0].u.string));
}

void f_in_edit() {
    const auto args = efun_arguments();
    const ed_buffer_t* buffer = find_ed_buffer(args[0].u.ob);
    efun_return(args, buffer ? malloced_string_cell(add_slash(buffer->fname.data())) : const0);
}

void f_query_ed_mode() {
    push_number(object_ed_mode(current_object));
}

}  // namespace varlo
