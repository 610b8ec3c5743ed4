/*
 * Runs the driver as a child process in a scratch folder of its own. The constructor copies a
 * mudlib there and loads its configuration into settings; launch() writes them out again, so
 * changes made before it take effect. start() and run() both go through launch() and differ in
 * what they wait for.
 */
#include "support/game.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

Game::Game(const fs::path& original) {
    std::string name = fs::temp_directory_path() / "varlo-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("There is no scratch directory");
    home_ = name;
    fs::copy(original, path(""), fs::copy_options::recursive);
    fs::create_directories(path("log"));

    std::istringstream config(read("config"));
    for (std::string line; std::getline(config, line);) {
        // The first " : " divides the line, so a value may contain another one.
        const size_t colon = line.find(" : ");
        if (colon != std::string::npos && line[0] != '#')
            settings[line.substr(0, colon)] = line.substr(colon + 3);
    }
    settings["mudlib directory"] = "mudlib";
    settings["port number"] = std::to_string(port);
}

Game::~Game() {
    // The driver must be gone before its folder is removed, or it could still create files there.
    kill();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
}

void Game::write(const std::string& file, std::string_view text) const {
    fs::create_directories(path(file).parent_path());
    std::ofstream(path(file), std::ios::binary) << text;
}

std::string Game::read(const std::string& file) const {
    // Copying from a stream that failed to open adds nothing, which is how a missing file reads as
    // "".
    std::ostringstream text;
    text << std::ifstream(path(file), std::ios::binary).rdbuf();
    return text.str();
}

void Game::launch(const std::vector<std::string>& flags) {
    std::ofstream config(home_ / "config");
    for (const auto& [key, value] : settings) config << key << " : " << value << "\n";
    config.close();

    // env sets the variable for the driver alone, so the test's own clock is not replaced.
    std::vector<std::string> command = {"env",
                                        "LD_PRELOAD=" BUILD_DIRECTORY "/tests/libmovable_clock.so",
                                        BUILD_DIRECTORY "/varlo", "config"};
    command.insert(command.end(), flags.begin(), flags.end());
    spawn(command, home_);
}

void Game::start(const std::vector<std::string>& flags) {
    launch(flags);
    read_until("Initializations complete.\n");
}

int Game::run(const std::vector<std::string>& flags) {
    launch(flags);
    return wait();
}

void Game::fill_the_disk() {
    prepare = [] {
        // Without this, a write past the limit would end the driver.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit no_growth{0, 0};
        setrlimit(RLIMIT_FSIZE, &no_growth);
    };
}

void Game::advance_clock(int seconds) {
    // The file holds the total distance from real time, so steps of 900 and 100 seconds must be
    // written as 1000.
    clock_offset_ += seconds;
    write("clock_offset", std::to_string(clock_offset_));
}
