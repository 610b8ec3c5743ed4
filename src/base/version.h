// What the driver calls itself and the system it runs on.
#pragma once

namespace varlo {

inline constexpr const char* ARCHITECTURE = "Linux";

constexpr const char* get_version() {
    return "Varlo " VARLO_VERSION;
}

}  // namespace varlo
