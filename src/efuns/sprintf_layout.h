// The page that sprintf() writes on: padded fields, and the columns and tables that go on for more
// lines than the one they began in.
#pragma once

#include "values/growing_array.h"
#include "values/outbuffer.h"

namespace varlo {

struct field_t {
    int width = 0;
    int precision = 0;
    bool left = false;
    bool centre = false;
    std::string_view pad;  // as the format has it, backslashes included; empty for blanks
};

class page_t {
public:
    // The argument that the format has got to, from 0. Errors name it.
    int cur_arg = -1;
    [[noreturn]] void sprintf_error(const char* message) const;

    void add_nstr(std::string_view text);
    // The padding behind the text is left out unless trailing is set.
    void add_justified(std::string_view text, const field_t& field, bool trailing);

    // These print the first line, and hold the string until end_line() has printed the others.
    void begin_column(const svalue_t& string, const field_t& field, bool trailing,
                      bool ends_format);
    void begin_table(const svalue_t& string, const field_t& field);
    void end_line(bool newline);

    [[nodiscard]] svalue_t take_text() { return outbuf_take(&out_); }
    void release();

private:
    // One column of a table: the offsets in the text of its first entry and of its next.
    struct tab_data_t {
        int start;
        int cur;
    };

    // A column or a table that has lines left.
    struct block_t {
        svalue_t string;
        std::string_view text;
        field_t field;  // for a table, of one cell
        int start;      // on the line
        size_t position = 0;
        tab_data_t* tab = nullptr;  // one more than nocols; null for a column
        int nocols = 0;
        int remainder = 0;  // the width that the cells of a row leave over
    };

    enum class Progress { unfinished, finished, finished_at_newline };

    int get_curpos() const;
    char* claim(size_t count);
    void add_pad(std::string_view pad, int count);
    block_t& add_block(const svalue_t& string, const field_t& field);
    void remove_block(int index);
    static void divide_table(block_t& table);
    Progress add_column(block_t& column, bool trailing);
    Progress add_table(block_t& table, bool trailing);
    Progress continue_block(block_t& block, bool trailing);

    outbuffer_t out_;
    growing_array_t<block_t> blocks_{TAG_TEMPORARY, "sprintf: columns"};
};

}  // namespace varlo
