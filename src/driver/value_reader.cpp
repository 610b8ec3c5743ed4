// From a text, which may come from a stranger, to a value.
//
// A container is read twice. The sizing pass checks the brackets, the strings and the delimiters,
// and counts the elements of every container. The build pass relies on all of that, and has only
// the numbers left to check.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "base/arithmetic.h"
#include "base/text.h"
#include "driver/value_text.h"
#include "values/array.h"
#include "values/growing_array.h"
#include "values/mapping.h"
#include "values/stack.h"

namespace varlo {

namespace {

// Far more than the writer nests, and far less than the native stack takes.
constexpr int MAX_RESTORE_DEPTH = 100;
// Beyond the range of a float, and within that of a double.
constexpr int MAX_EXPONENT = 300;

// The functions that read something take the place where it begins, and leave it behind its end.

bool begins_number(char c) {
    return c == '-' || is_digit(c);
}

std::optional<double> read_power_of_ten(const char*& text) {
    if (*text != '+' && *text != '-') return std::nullopt;
    const bool negative = *text++ == '-';
    int exponent = 0;
    for (; is_digit(*text); ++text) exponent = std::min(exponent * 10 + *text - '0', MAX_EXPONENT);
    return std::pow(10.0, negative ? -exponent : exponent);
}

// From the "." or the "e" behind the whole part.
std::optional<float> read_rest_of_real(const char*& text, double value) {
    if (*text == '.') {
        ++text;
        if (*text != '\0' && !is_digit(*text)) return std::nullopt;
        float fraction = 0;
        for (float divisor = 10; is_digit(*text); ++text, divisor *= 10) {
            fraction += static_cast<float>(*text - '0') / divisor;
        }
        value = static_cast<float>(value + fraction);
    }
    if (*text == 'e') {
        const std::optional<double> scale = read_power_of_ten(++text);
        if (!scale) return std::nullopt;
        value *= *scale;
    }
    return static_cast<float>(value);
}

bool parse_numeric(const char*& text, svalue_t* value) {
    const bool negative = *text == '-';
    if (negative) ++text;
    if (!is_digit(*text)) return false;

    int integer = 0;
    double whole_part = 0;
    for (; is_digit(*text); ++text) {
        integer = wrapping_add(wrapping_multiply(integer, 10), *text - '0');
        whole_part = whole_part * 10 + (*text - '0');
    }
    if (*text != '.' && *text != 'e') {
        *value = number_cell(negative ? wrapping_negate(integer) : integer);
        return true;
    }
    const std::optional<float> real = read_rest_of_real(text, whole_part);
    if (real) *value = real_cell(negative ? -*real : *real);
    return real.has_value();
}

// The length of the string's value, or nothing if it has no closing quote.
std::optional<size_t> skip_string(const char*& text) {
    size_t length = 0;
    for (++text; *text != '"'; ++text, ++length) {
        if (*text == '\\') ++text;
        if (*text == '\0') return std::nullopt;
    }
    ++text;
    return length;
}

// The string must have its closing quote.
svalue_t read_string(const char*& text) {
    const char* from = text + 1;
    const size_t length = *skip_string(text);
    char* string = int_new_string(length, "restore_string");
    for (size_t i = 0; i < length; ++i, ++from) {
        if (*from == '\\') {
            string[i] = *++from;
        } else {
            string[i] = *from == '\r' ? '\n' : *from;
        }
    }
    return malloced_string_cell(string);
}

// The error of the container that begins here, or the general one if none does.
RestoreResult error_of_container(const char* text) {
    switch (text[1]) {
        case '{': return RESTORE_ARRAY_ERROR;
        case '[': return RESTORE_MAPPING_ERROR;
        case '/': return RESTORE_CLASS_ERROR;
        default: return RESTORE_GENERAL_ERROR;
    }
}

// What a container above its configured size comes to.
enum class Oversize { raises, is_malformed };

class container_reader_t {
public:
    explicit container_reader_t(Oversize oversize) : oversize_(oversize) {}

    RestoreResult read(const char* text, svalue_t* value) {
        cleanup_t release_sizes{[this] { sizes_.release(); }};
        push_error_handler(release_sizes);
        push_number(0);
        at_ = text;
        RestoreResult result = error_of_container(text);
        if (size_container(1)) {
            at_ = text;
            result = build_container(sp);
        }
        if (result == RESTORE_OK) *value = std::exchange(*sp, const0);
        pop_2_elems();
        return result;
    }

private:
    bool size_container(int depth) {
        const RestoreResult kind = error_of_container(at_);
        if (kind == RESTORE_GENERAL_ERROR || depth > MAX_RESTORE_DEPTH) return false;
        const bool is_mapping = kind == RESTORE_MAPPING_ERROR;
        const int number = sizes_.size();
        sizes_.push_back(0);

        int count = 0;
        for (at_ += 2; *at_ != '}' && *at_ != '/' && *at_ != ']'; ++at_, ++count) {
            const char delimiter = is_mapping && count % 2 == 0 ? ':' : ',';
            if (!skip_element(delimiter, depth) || *at_ != delimiter) return false;
        }
        if ((*at_ == ']') != is_mapping || at_[1] != ')') return false;
        at_ += 2;
        sizes_[number] = count;
        return oversize_ == Oversize::raises ||
               (is_mapping ? count / 2 <= max_mapping_size : count <= max_array_size);
    }

    bool skip_element(char delimiter, int depth) {
        if (*at_ == '"') return skip_string(at_).has_value();
        if (*at_ == '(') return size_container(depth + 1);
        if (*at_ != ',' && *at_ != ':') at_ = std::strchr(at_, delimiter);
        return at_ != nullptr;
    }

    // A container goes into its cell before it is filled, so the stack holds all that is built.
    RestoreResult build_container(svalue_t* cell) {
        const RestoreResult malformed = error_of_container(at_);
        const int count = sizes_[num_built_++];
        at_ += 2;
        RestoreResult result;
        if (malformed == RESTORE_MAPPING_ERROR) {
            *cell = mapping_cell(allocate_mapping(count / 2));
            result = fill_mapping(cell->u.map);
        } else {
            *cell = malformed == RESTORE_ARRAY_ERROR ? array_cell(allocate_array(count))
                                                     : class_cell(allocate_class_by_size(count));
            result = fill_items(cell->u.arr, malformed);
        }
        if (result == RESTORE_OK) at_ += 2;
        return result;
    }

    RestoreResult fill_items(array_t* array, RestoreResult malformed) {
        for (svalue_t& item : array->items()) {
            if (const RestoreResult failure = build_element(&item, ',', malformed)) return failure;
        }
        return RESTORE_OK;
    }

    RestoreResult fill_mapping(mapping_t* mapping) {
        while (*at_ != ']') {
            push_number(0);
            RestoreResult failure = build_element(sp, ':', RESTORE_MAPPING_ERROR);
            svalue_t* value = failure ? nullptr : find_for_restore(mapping, sp);
            pop_stack();
            if (failure) return failure;

            // Of two entries with one key, the later holds.
            assign_svalue(value, &const0);
            failure = build_element(value, ',', RESTORE_MAPPING_ERROR);
            if (failure) return failure;
        }
        return RESTORE_OK;
    }

    // The cell holds 0, which is what an empty element stands for.
    RestoreResult build_element(svalue_t* cell, char delimiter, RestoreResult malformed) {
        if (*at_ == '"') {
            *cell = read_string(at_);
        } else if (*at_ == '(') {
            if (const RestoreResult failure = build_container(cell)) return failure;
        } else if (begins_number(*at_)) {
            if (!parse_numeric(at_, cell) || *at_ != delimiter) return RESTORE_NUMERIC_ERROR;
        } else if (*at_ != delimiter) {
            return malformed;
        }
        ++at_;
        return RESTORE_OK;
    }

    Oversize oversize_;
    const char* at_ = nullptr;
    // The number of elements of each container, in the order in which they open.
    growing_array_t<int> sizes_{TAG_TEMPORARY, "restore_size"};
    int num_built_ = 0;
};

// What follows a number or a container is ignored, and a text that begins no value is 0.
RestoreResult read_value(const char* text, svalue_t* value, Oversize oversize) {
    if (*text == '(') return container_reader_t{oversize}.read(text, value);
    if (begins_number(*text)) {
        return parse_numeric(text, value) ? RESTORE_OK : RESTORE_NUMERIC_ERROR;
    }
    if (*text != '"') {
        *value = const0;
        return RESTORE_OK;
    }
    const char* end = text;
    if (!skip_string(end) || *end != '\0') return RESTORE_STRING_ERROR;
    *value = read_string(text);
    return RESTORE_OK;
}

}  // namespace

const char* name_of_failed_format(RestoreResult failure) {
    switch (failure) {
        case RESTORE_STRING_ERROR: return "string";
        case RESTORE_ARRAY_ERROR: return "array";
        case RESTORE_MAPPING_ERROR: return "mapping";
        case RESTORE_NUMERIC_ERROR: return "numeric";
        case RESTORE_CLASS_ERROR: return "class";
        default: return "general";
    }
}

RestoreResult restore_svalue(const char* text, svalue_t* value) {
    return read_value(text, value, Oversize::raises);
}

svalue_t restore_message(const char* text) {
    svalue_t value = const0u;
    read_value(text, &value, Oversize::is_malformed);
    return value;
}

svalue_t restore_variable(const char* text) {
    svalue_t value;
    if (const RestoreResult failure = restore_svalue(text, &value)) {
        error("restore_object(): Illegal %s format.\n", name_of_failed_format(failure));
    }
    return value;
}

}  // namespace varlo
