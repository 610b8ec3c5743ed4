// Reads a signature of efuns.def while the driver is being built. One that is malformed stops the
// build at the call of malformed_efun_signature() that says why.
#pragma once

#include <array>
#include <string_view>

#include "base/text.h"
#include "compiler/instructions.h"
#include "compiler/types.h"

namespace varlo {

// Not constexpr and never defined, which is how it stops the build.
void malformed_efun_signature(const char* why);

struct efun_parameter_t {
    std::array<int, 4> types{};
    int num_types = 0;

    constexpr std::span<const int> accepted() const {
        return {types.data(), static_cast<size_t>(num_types)};
    }
};

struct efun_signature_t {
    int result = TYPE_UNKNOWN;
    std::array<efun_parameter_t, 4> parameters{};
    int num_parameters = 0;
    int num_required = 0;
    bool takes_any_number = false;
    int default_value = DEFAULT_NONE;
};

class efun_signature_reader_t {
public:
    constexpr explicit efun_signature_reader_t(const char* text) : next_(text) {}

    constexpr efun_signature_t read() {
        signature_.result = read_type();
        expect('(');
        if (!accept(')')) {
            do {
                read_parameter();
            } while (!signature_.takes_any_number && accept(','));
            expect(')');
        }
        require(peek() == '\0', "text after the parameters");
        return signature_;
    }

private:
    static constexpr void require(bool holds, const char* otherwise) {
        if (!holds) malformed_efun_signature(otherwise);
    }

    constexpr char peek() {
        while (*next_ == ' ') ++next_;
        return *next_;
    }

    constexpr bool accept(char c) {
        if (peek() != c) return false;
        ++next_;
        return true;
    }

    constexpr void expect(char c) { require(accept(c), "a character is missing"); }

    constexpr std::string_view read_word() {
        require(is_word_character(peek()), "a word is missing");
        const char* start = next_;
        while (is_word_character(*next_)) ++next_;
        return {start, next_};
    }

    // The first of the two types that are called "void" is the one for an efun without a result.
    constexpr int read_type() {
        const std::string_view word = read_word();
        int type = TYPE_UNKNOWN;
        while (word[0] != compiler_type_names[type][0] || word != compiler_type_names[type]) {
            require(++type <= TYPE_BUFFER, "no such type");
        }
        return accept('*') ? type | TYPE_ARRAY : type;
    }

    constexpr int read_default() {
        const int sign = accept('-') ? -1 : 1;
        const std::string_view word = read_word();
        if (word.size() == 1 && is_digit(word[0])) return sign * (word[0] - '0');
        require(word == "this_object", "a default is one digit or this_object()");
        expect('(');
        expect(')');
        return DEFAULT_THIS_OBJECT;
    }

    constexpr void read_parameter() {
        require(signature_.default_value == DEFAULT_NONE, "only the last parameter has a default");
        if (accept('.')) {
            expect('.');
            expect('.');
            signature_.takes_any_number = true;
            return;
        }
        const bool is_optional = accept('[');
        read_types(signature_.parameters.at(signature_.num_parameters++));
        read_word();
        if (is_optional) return expect(']');

        require(++signature_.num_required == signature_.num_parameters, "required after optional");
        if (accept('=')) signature_.default_value = read_default();
    }

    constexpr void read_types(efun_parameter_t& parameter) {
        do {
            const int type = read_type();
            require(type != TYPE_UNKNOWN && type != TYPE_NOVALUE, "not the type of a value");
            parameter.types.at(parameter.num_types++) = type;
        } while (accept('|'));
    }

    const char* next_;
    efun_signature_t signature_;
};

}  // namespace varlo
