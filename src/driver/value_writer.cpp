// From a value to its text. The text is measured first, so that it is written into one block and
// nothing is held when a value turns out to have none.
#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/text.h"
#include "driver/value_text.h"
#include "values/array.h"
#include "values/mapping.h"
#include "values/word_map.h"

namespace varlo {

namespace {

constexpr uint16_t T_CONTAINER = T_ARRAY | T_MAPPING | T_CLASS;
constexpr int64_t MAX_TEXT_LENGTH = INT32_MAX;

struct brackets_t {
    std::string_view open;
    std::string_view close;
};

brackets_t brackets_of(const svalue_t& container) {
    if (container.type == T_ARRAY) return {"({", "})"};
    if (container.type == T_MAPPING) return {"([", "])"};
    return {"(/", "/)"};
}

// Calls visit(element, delimiter) in the order of the text.
template <class Visit>
void for_each_element(const svalue_t& container, Visit visit) {
    if (container.type != T_MAPPING) {
        for (const svalue_t& item : container.u.arr->items()) visit(item, ',');
        return;
    }
    mapTraverse(container.u.map, [&](mapping_node_t& node) {
        visit(node.key(), ':');
        visit(node.value(), ',');
    });
}

// The format has no words for what is not finite. 1e+39 is too large for a float, and so reads back
// as infinity.
number_text_t text_of_number(const svalue_t& value) {
    if (value.type == T_NUMBER) return number_text(value.u.number);
    const float real = value.u.real;
    if (std::isnan(real)) return number_text(0.0F);
    if (std::isinf(real)) return real > 0 ? number_text_t{"1e+39", 5} : number_text_t{"-1e+39", 6};
    return number_text(real);
}

// No line of a save file can hold a NUL, so a string ends at its first.
std::string_view text_of_string(const svalue_t& value) {
    return value.u.string;
}

bool needs_backslash(char c) {
    return c == '"' || c == '\\';
}

class text_measure_t {
public:
    // Raises for a value that has no text.
    int64_t length_of(const svalue_t& value) {
        add(value, 0);
        known_.release();
        if (too_deep_) {
            error("Mappings and/or arrays nested too deep (%d) for save_object\n",
                  MAX_SAVE_SVALUE_DEPTH);
        }
        if (length_ > MAX_TEXT_LENGTH) error("Out of memory\n");
        return length_;
    }

private:
    // A value can hold one container many times over at each level. Remembering the long ones keeps
    // the work in proportion to the value, not to its text.
    static constexpr int64_t WORTH_REMEMBERING = 256;

    struct extent_t {
        int64_t length;
        int levels;
    };

    // Returns the levels of containers in a value that lies inside so many others.
    int add(const svalue_t& value, int depth) {
        if (too_deep_ || length_ > MAX_TEXT_LENGTH) return 0;
        if (value.type & T_CONTAINER) return add_container(value, depth);
        if (value.type == T_STRING) {
            const std::string_view text = text_of_string(value);
            length_ += std::ssize(text) + std::ranges::count_if(text, needs_backslash) + 2;
        } else if (value.type & (T_NUMBER | T_REAL)) {
            length_ += std::ssize(text_of_number(value).view());
        }
        return 0;
    }

    int add_container(const svalue_t& container, int depth) {
        const uint64_t key = address_key(container.u.refed);
        const extent_t* known = known_.find(key);
        if (depth + (known ? known->levels : 1) > MAX_SAVE_SVALUE_DEPTH) {
            too_deep_ = true;
            return 0;
        }
        if (known) {
            length_ += known->length;
            return known->levels;
        }

        const int64_t start = length_;
        const auto [open, close] = brackets_of(container);
        length_ += std::ssize(open) + std::ssize(close);
        int levels = 1;
        for_each_element(container, [&](const svalue_t& element, char /*delimiter*/) {
            levels = std::max(levels, add(element, depth + 1) + 1);
            ++length_;
        });
        if (container.u.refed->ref > 1 && length_ - start >= WORTH_REMEMBERING) {
            known_[key] = {length_ - start, levels};
        }
        return levels;
    }

    int64_t length_ = 0;
    bool too_deep_ = false;
    word_map_t<extent_t> known_{TAG_TEMPORARY, "svalue_save_size"};
};

char* put(char* to, std::string_view text) {
    return std::ranges::copy(text, to).out;
}

char* save_string(char* to, std::string_view text) {
    *to++ = '"';
    for (const char c : text) {
        if (needs_backslash(c)) *to++ = '\\';
        *to++ = c == '\n' ? '\r' : c;
    }
    *to++ = '"';
    return to;
}

char* save_svalue(char* to, const svalue_t& value) {
    if (value.type == T_STRING) return save_string(to, text_of_string(value));
    if (value.type & (T_NUMBER | T_REAL)) return put(to, text_of_number(value).view());
    if (!(value.type & T_CONTAINER)) return to;

    const auto [open, close] = brackets_of(value);
    to = put(to, open);
    for_each_element(value, [&to](const svalue_t& element, char delimiter) {
        to = save_svalue(to, element);
        *to++ = delimiter;
    });
    return put(to, close);
}

}  // namespace

char* save_variable(const svalue_t* value, const char* miscalculated) {
    const int64_t length = text_measure_t{}.length_of(*value);
    char* text = int_new_string(length, "save_variable");
    if (save_svalue(text, *value) != text + length) fatal("%s", miscalculated);
    return text;
}

}  // namespace varlo
