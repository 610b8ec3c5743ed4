// File names, which the master must approve, and reading and writing.

#include <cstdio>
#include <cstring>

#include "base/regular_files.h"
#include "driver/master.h"
#include "driver/paths.h"
#include "editor/ed_session.h"

namespace varlo {
namespace {

constexpr int SEVEN_BITS = 0x7F;

// A name with its leading "/".
using absolute_name_t = std::array<char, ED_MAX_FILE_NAME + 2>;

// A name is never cut, since that would mean another file.
template <size_t size>
bool copy_name(std::array<char, size>& to, std::string_view name) {
    strput(to.data(), to.data() + size, name);
    return name.size() < size;
}

bool refuse_name(ed_call_t& call) {
    call.print("Bad file name.\n");
    return false;
}

// The master may have used the session while it was asked.
bool session_goes_on(ed_call_t& call) {
    if (!call.buffer) return false;
    call.Line1 = std::min(call.Line1, call.buffer->text.last());
    call.Line2 = std::min(call.Line2, call.buffer->text.last());
    return true;
}

// In apply_ret_value, or null.
const char* approved_path(ed_call_t& call, const char* name, bool for_writing) {
    const char* path = check_valid_path(name, call.buffer->owner, "ed_start",
                                        for_writing ? Access::write : Access::read);
    return session_goes_on(call) ? path : nullptr;
}

bool read_absolute_name(ed_call_t& call, absolute_name_t& name) {
    if (call.at_end()) {
        name[0] = '/';
        std::copy(call.buffer->fname.begin(), call.buffer->fname.end(), name.begin() + 1);
        return true;
    }
    const std::string_view typed = call.read_word();
    if (typed.empty() || typed.size() > ED_MAX_FILE_NAME) return refuse_name(call);
    if (typed.starts_with('/')) return copy_name(name, typed);

    copy_and_push_string(typed);
    const svalue_t* answer = apply_master_ob(APPLY_MAKE_PATH_ABSOLUTE, 1);
    if (!session_goes_on(call) || !answer || answer->type != T_STRING) return false;
    return copy_name(name, answer->u.string) || refuse_name(call);
}

class file_reader_t {
public:
    file_reader_t(ed_call_t& call, FILE* file) : call_(call), file_(file) {}

    // Behind the current line.
    int insert_lines() {
        while (const std::optional<std::string_view> line = egets()) {
            if (ins(*call_.buffer, *line) < 0) return ED_OUT_OF_MEMORY;
            ++lines_;
        }
        return std::ferror(file_) ? ED_FAILED : ED_OK;
    }

    void report() {
        outbuffer_t* out = &call_.out;
        outbuf_addv(out, "%d lines %zu bytes", lines_, bytes_);
        if (nonascii_) outbuf_addv(out, " [%zu non-ascii]", nonascii_);
        if (nullchar_) outbuf_addv(out, " [%zu nul]", nullchar_);
        if (truncated_) outbuf_addv(out, " [%d lines truncated]", truncated_);
        outbuf_addchar(out, '\n');
    }

private:
    // The next character that a line can hold, or EOF.
    int next_character() {
        while (true) {
            int c = std::getc(file_);
            if (c > SEVEN_BITS) ++nonascii_;
            if (c > SEVEN_BITS && !(call_.buffer->flags & ED_EIGHTBIT)) c &= SEVEN_BITS;
            if (c != '\0') return c;
            ++nullchar_;
        }
    }

    std::optional<std::string_view> egets() {
        for (size_t length = 0; length < sizeof line_; ++length) {
            const int c = next_character();
            if (c == EOF && (length == 0 || std::ferror(file_))) return {};
            if (c == EOF) {
                call_.print("[Incomplete last line]\n");
            } else {
                ++bytes_;
            }
            if (c == EOF || c == '\n') return std::string_view(line_, length);
            line_[length] = static_cast<char>(c);
        }
        call_.print("truncating line\n");
        ++truncated_;
        for (int c = 0; c != '\n' && c != EOF;) c = std::getc(file_);
        return std::string_view(line_, sizeof line_ - 1);
    }

    ed_call_t& call_;
    FILE* file_;
    char line_[ED_MAX_LINE];
    int lines_ = 0;
    int truncated_ = 0;
    size_t bytes_ = 0;
    size_t nonascii_ = 0;
    size_t nullchar_ = 0;
};

// A read that fails leaves the buffer as it was.
int read_open_file(ed_call_t& call, int after, FILE* file) {
    ed_buffer_t& buffer = *call.buffer;
    const int was_current = buffer.CurLn;
    buffer.CurLn = after;
    file_reader_t reader(call, file);
    const int status = reader.insert_lines();
    if (status == ED_FAILED) {
        buffer.text.erase(after + 1, buffer.CurLn);
        buffer.CurLn = was_current;
    }
    if (status == ED_OK && (buffer.flags & ED_VERBOSE)) reader.report();
    return status;
}

}  // namespace

bool check_file_name(ed_call_t& call, const char* name, bool for_writing, ed_file_name_t& path) {
    const char* approved = approved_path(call, name, for_writing);
    return approved && copy_name(path, approved);
}

bool getfn(ed_call_t& call, bool for_writing, ed_file_name_t& path) {
    absolute_name_t name;
    if (!read_absolute_name(call, name)) return false;
    const char* approved = approved_path(call, name.data(), for_writing);
    return approved && (copy_name(path, approved) || refuse_name(call));
}

int doread(ed_call_t& call, int after, const char* path) {
    if (call.buffer->flags & ED_VERBOSE) outbuf_addv(&call.out, "\"%s\" ", path);
    FILE* file = fopen_regular_file(path, "r");
    const int status = file ? read_open_file(call, after, file) : ED_FAILED;
    if (file) std::fclose(file);
    if (status == ED_FAILED) call.print(" isn't readable.\n");
    return status;
}

bool edit_file(ed_call_t& call, const ed_file_name_t& path) {
    ed_buffer_t& buffer = *call.buffer;
    buffer.text.clear();
    buffer.CurLn = 0;
    buffer.fname = path;
    buffer.fchanged = false;
    const int status = doread(call, 0, path.data());
    if (status == ED_OUT_OF_MEMORY) report_status(call, status);
    return status == ED_OK;
}

int dowrite(ed_call_t& call, int from, int to, const char* path, bool appends) {
    const ed_buffer_t& buffer = *call.buffer;
    if (!buffer.restricted) outbuf_addv(&call.out, "\"/%s\" ", path);
    FILE* file = fopen_regular_file(path, appends ? "a" : "w");
    if (!file) {
        call.print(buffer.restricted ? "Couldn't open file for writing!\n"
                                     : " can't be opened for writing!\n");
        return ED_FAILED;
    }
    int lines = 0;
    size_t bytes = 0;
    bool failed = false;
    for (int line = from; line <= to && !failed; ++line) {
        ++lines;
        bytes += std::strlen(buffer.text[line]) + 1;
        failed = std::fprintf(file, "%s\n", buffer.text[line]) < 0;
    }
    // A full disk often shows only here.
    failed |= std::fclose(file) != 0;
    if (failed) call.print("file write error\n");
    if (!buffer.restricted) outbuf_addv(&call.out, "%d lines %zu bytes\n", lines, bytes);
    return failed ? ED_FAILED : ED_OK;
}

}  // namespace varlo
