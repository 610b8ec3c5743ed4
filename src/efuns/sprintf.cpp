// sprintf() and printf(): reading the format, and turning each argument into text.
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "driver/command_giver.h"
#include "driver/simulate.h"
#include "efuns/efunctions.h"
#include "efuns/sprintf_layout.h"
#include "values/array.h"

namespace varlo {
namespace {

constexpr int MAX_NUMBER_PRECISION = 99;
// While a directive is read, the precision says which number is to set it.
constexpr int PRECISION_FOLLOWS = -1;
// "%:5s" sets both numbers to 5. Either marker is negative, so one still in place after reading
// shows that its number was missing.
constexpr int PRECISION_IS_WIDTH = -2;

struct directive_t {
    field_t field;
    // Stays null when the format ends within a directive, and convert() then raises the format
    // error.
    char conversion = '\0';
    bool blank_sign = false;
    bool plus_sign = false;
    bool each_element = false;
    bool column = false;
    bool table = false;
};

// The C library converts the number. The width and the padding are not left to it.
std::string_view format_number(std::span<char> room, const directive_t& directive, char conversion,
                               const svalue_t& value) {
    // The initializer fills the rest of the array with zeros, which ends the string wherever the
    // conversion is put. The longest form, such as "%+.*d", takes 6 of the 8 bytes with its
    // terminator.
    char format[8] = "%";
    char* end = format + 1;
    // Asking for both signs cancels them out.
    if (directive.blank_sign != directive.plus_sign) *end++ = directive.plus_sign ? '+' : ' ';
    *strput(end, std::end(format), ".*") = conversion;

    const int wanted = directive.field.precision;
    // The C library treats a negative precision as none given. A wanted precision of 0 goes the
    // same way, since here it also stands for none, so "%f" gets the usual six decimals.
    const int precision = wanted > 0 ? std::min(wanted, MAX_NUMBER_PRECISION) : -1;
    if (value.type == T_REAL) {
        std::snprintf(room.data(), room.size(), format, precision,
                      static_cast<double>(value.u.real));
    } else {
        std::snprintf(room.data(), room.size(), format, precision, value.u.number);
    }
    return room.data();
}

// Walks through the format once, sending literal text straight to the page and each directive
// through read_directive() and convert(). The number of the current argument is kept in the page,
// so that errors raised by either class can name it.
class formatter_t {
public:
    formatter_t(page_t& page, std::span<const svalue_t> args)
        : page_(page), format_(args[0].u.string), values_(args.subspan(1)) {}

    void format() {
        while (true) {
            const char* literal = format_;
            while (*format_ && *format_ != '%' && *format_ != '\n') ++format_;
            // Literal text is copied a run at a time, up to a directive, a newline or the end.
            page_.add_nstr({literal, format_});
            const char stop = *format_++;
            if (stop == '%') {
                print_directive();
                continue;
            }
            // The end of the format counts as the end of a line too, because columns and tables
            // may still have lines to print. Only a real newline is passed on as one.
            page_.end_line(stop == '\n');
            if (stop == '\0') return;
        }
    }

private:
    const svalue_t& argument() const { return values_[page_.cur_arg]; }

    // Has to be called before argument(), whose index it tests against the values that were
    // passed.
    void next_argument() {
        if (++page_.cur_arg >= std::ssize(values_))
            page_.sprintf_error("More arguments specified than passed.");
    }

    void print_directive() {
        // "%%" uses up no argument, so it must be dealt with before the next one is fetched.
        if (*format_ == '%') return page_.add_nstr({format_++, 1});
        // Comes before the directive is read because a "*" takes the current argument and moves
        // on. For "%*d" with 5 and 42, the 5 becomes the width, and 42 is current when the
        // conversion starts.
        next_argument();
        const directive_t directive = read_directive();
        // Catches a "." or ":" without its number, and a negative precision given through "*".
        if (directive.field.precision < 0) page_.sprintf_error("Expected precision not found.");
        // Tells whether the format has more for this line. Padding to the right of a number is
        // left out if it does not.
        const bool line_goes_on = *format_ && *format_ != '\n';
        if (!directive.each_element) return convert(directive, argument(), line_goes_on);

        if (argument().type != T_ARRAY) page_.sprintf_error("Array expected.");
        // The same directive serves for each element, and an empty array prints nothing. Elements
        // before the last have something following them on the line.
        const array_t* array = argument().u.arr;
        for (int i = 0; i < array->size; ++i)
            convert(directive, array->item[i], line_goes_on || i + 1 < array->size);
    }

    directive_t read_directive() {
        directive_t directive;
        field_t& field = directive.field;
        while (*format_) {
            if (is_digit(*format_) || *format_ == '*') {
                read_size(field);
                continue;
            }
            switch (const char c = *format_++) {
                case ' ': directive.blank_sign = true; break;
                case '+': directive.plus_sign = true; break;
                case '@': directive.each_element = true; break;
                case '=': directive.column = true; break;
                case '#': directive.table = true; break;
                case '-': field.left = true; break;
                case '|': field.centre = true; break;
                case '.': field.precision = PRECISION_FOLLOWS; break;
                case ':': field.precision = PRECISION_IS_WIDTH; break;
                case '\'': field.pad = read_pad(); break;
                // The first character that is no flag ends the directive, whether or not it is a
                // known conversion. convert() turns down the unknown ones.
                default: directive.conversion = c; return directive;
            }
        }
        return directive;
    }

    void read_size(field_t& field) {
        // Only a number after "." is a precision. Any other sets the width, and after ":" the
        // precision with it.
        if (field.precision == PRECISION_FOLLOWS) {
            field.precision = read_number();
            return;
        }
        // "%05d" pads with "0" to a width of 5, and "%0*d" works alike. The zero is consumed here,
        // so it does not count as part of the width.
        if (format_[0] == '0' && format_[1] != '0' && (is_digit(format_[1]) || format_[1] == '*')) {
            field.pad = {format_++, 1};
        }
        // A negative width from "*" becomes 0, which means no padding.
        field.width = std::max(0, read_number());
        if (field.precision == PRECISION_IS_WIDTH) field.precision = field.width;
    }

    // A run of digits, or a "*" for the next argument.
    int read_number() {
        int number = 0;
        if (*format_ != '*') {
            while (is_digit(*format_))
                number = wrapping_add(wrapping_multiply(number, 10), *format_++ - '0');
            // A long run of digits wraps around and may turn out negative, in which case it counts
            // as 0.
            return std::max(0, number);
        }
        ++format_;
        if (argument().type != T_NUMBER) page_.sprintf_error("Incorrect argument type to *.");
        number = argument().u.number;
        // The argument just read was only a size, so there must be another one to convert.
        next_argument();
        return number;
    }

    // Starts behind the opening quote and returns what stands before the closing one. A backslash
    // protects the next character, so a quote can be part of the padding. The backslashes stay in
    // the result, and page_t::add_pad() drops them.
    std::string_view read_pad() {
        const char* start = format_;
        for (; *format_ != '\''; ++format_) {
            if (*format_ == '\\') ++format_;
            // Tested after the backslash has been stepped over, so a format that ends in a
            // backslash is caught too.
            if (!*format_) page_.sprintf_error("Unexpected end of format string.");
        }
        if (format_ == start) page_.sprintf_error("Null pad string specified.");
        return {start, format_++};
    }

    void convert(const directive_t& directive, const svalue_t& value, bool line_goes_on) {
        switch (directive.conversion) {
            // The number 0 prints as "0". Other values that are not strings raise an error in
            // convert_string().
            case 's':
                return convert_string(directive, is_zero(value) ? constant_string_cell("0") : value,
                                      line_goes_on);
            case 'O': return convert_any(directive, value, line_goes_on);
            case 'i': return convert_number(directive, 'd', value, line_goes_on);
            case 'd':
            case 'c':
            case 'o':
            case 'x':
            case 'X':
            case 'f': return convert_number(directive, directive.conversion, value, line_goes_on);
            // Reached by "%" with flags in between, such as "%5%". Unlike "%%" it has taken an
            // argument by now, and the width has no effect.
            case '%':
                std::fprintf(stderr, "/%s: (s)printf: INFO_T_NULL.... found.\n",
                             current_object->name);
                return page_.add_nstr("%");
            default: page_.sprintf_error("Error in format string.");
        }
    }

    void convert_any(const directive_t& directive, const svalue_t& value, bool line_goes_on) {
        outbuffer_t printed;
        svalue_to_string(&value, &printed);
        // The text lies on the stack during the conversion, so that an error there leaves it to
        // the stack to clear up.
        outbuf_push(&printed);
        convert_string(directive, *sp, line_goes_on);
        pop_stack();
    }

    void convert_string(const directive_t& directive, const svalue_t& value, bool line_goes_on) {
        const field_t& field = directive.field;
        if (value.type != T_STRING) page_.sprintf_error("Incorrect argument to type %s.");
        if (directive.column || directive.table) {
            if (field.width == 0) page_.sprintf_error("Column/table mode requires a field size.");
            // If both flags are given, the column wins.
            if (directive.column)
                return page_.begin_column(value, field, line_goes_on, *format_ == '\0');
            return page_.begin_table(value, field);
        }
        std::string_view text = svalue_text(value);
        // A precision of 0 means no limit, so it does not cut the text down to nothing.
        if (field.precision > 0) text = text.substr(0, field.precision);
        // Padding on the right is left out only where the text ends in a newline and the format's
        // line ends as well. Otherwise the blanks would begin a line of their own.
        page_.add_justified(text, field, line_goes_on || !text.ends_with('\n'));
    }

    void convert_number(const directive_t& directive, char conversion, const svalue_t& value,
                        bool line_goes_on) {
        // Numbers are not converted between the two types: "%f" takes only a real, and the other
        // conversions only an integer.
        if (value.type != (conversion == 'f' ? T_REAL : T_NUMBER)) {
            error("ERROR: (s)printf(): Incorrect argument type to %%%c.\n", conversion);
        }
        const auto add = [&](std::string_view text) {
            page_.add_justified(text, directive.field, line_goes_on);
        };
        if (conversion == 'c') {
            // The second byte is zero and ends the text. The character 0 therefore gives an empty
            // text, of which only the padding is printed.
            const char character[2] = {static_cast<char>(value.u.number)};
            return add(character);
        }
        // With neither sign nor precision, the digits need no format built for them.
        if (conversion == 'd' && directive.field.precision == 0 &&
            directive.blank_sign == directive.plus_sign) {
            return add(number_text(value.u.number).view());
        }
        char room[160];
        add(format_number(room, directive, conversion, value));
    }

    page_t& page_;
    const char* format_;
    std::span<const svalue_t> values_;
};

// An error can leave the formatter at almost any directive, so the page is put under a handler
// first. The text has to be taken out before pop_stack() disposes of that handler.
svalue_t string_print_formatted(std::span<const svalue_t> args) {
    page_t page;
    cleanup_t release_page{[&] { page.release(); }};
    push_error_handler(release_page);
    formatter_t(page, args).format();
    const svalue_t text = page.take_text();
    pop_stack();
    return text;
}

}  // namespace

void f_sprintf() {
    const auto args = efun_arguments();
    efun_return(args, string_print_formatted(args));
}

void f_printf() {
    const auto args = efun_arguments();
    // Without a command giver the format is not even read, so mistakes in it raise no error.
    if (command_giver) {
        // On the stack the text outlives the call that prints it and is cleared away with the
        // arguments.
        push_refed(string_print_formatted(args));
        if (const std::string_view text = svalue_text(*sp); !text.empty())
            tell_object(command_giver, text);
    }
    efun_return(args);
}

}  // namespace varlo
