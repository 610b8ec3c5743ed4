// The values of the configuration file, by name. driver/config.cpp fills them once at start-up; no
// text is null afterwards.
#pragma once

#include <array>

namespace varlo {

enum class Setting {
#define TEXT_SETTING(name, key, need) name,
#define NUMBER_SETTING(name, key, need) name,
#define FIXED_SETTING(name, value) name,
#include "base/settings.def"
    count
};

inline constexpr int NUM_SETTINGS = static_cast<int>(Setting::count);
inline constexpr int NUM_TEXT_SETTINGS = static_cast<int>(Setting::port_number);

inline std::array<const char*, NUM_TEXT_SETTINGS> config_str{};
inline std::array<int, NUM_SETTINGS - NUM_TEXT_SETTINGS> config_int{};

inline const char*& text_setting(Setting which) {
    return config_str[static_cast<int>(which)];
}

inline int& setting(Setting which) {
    return config_int[static_cast<int>(which) - NUM_TEXT_SETTINGS];
}

}  // namespace varlo
