// A driver on a scratch copy of a mudlib, listening on a free port.
#pragma once

#include <map>

#include "support/process.h"

class Game : public Process {
public:
    // The folder has the settings in its file "config".
    explicit Game(const std::filesystem::path& original = SOURCE_DIRECTORY "/tests/mudlib");
    ~Game();

    // The lines of the configuration file, which a test may change before the start.
    std::map<std::string, std::string> settings;
    const int port = free_port();

    // Files of the mudlib, by a name without a leading "/". A missing one reads as "".
    std::filesystem::path path(const std::string& file) const { return home_ / "mudlib" / file; }
    void write(const std::string& file, std::string_view text) const;
    std::string read(const std::string& file) const;

    // launch() returns at once, start() when the main loop begins, and run() as wait() does.
    void launch(const std::vector<std::string>& flags = {"-N"});
    void start(const std::vector<std::string>& flags = {"-N"});
    int run(const std::vector<std::string>& flags = {"-N"});

    void advance_clock(int seconds);

    // Before the start: from then on no file that the driver writes can grow, as on a full disk.
    // The debug log stays empty, so its lines are read from the driver's output.
    void fill_the_disk();

private:
    std::filesystem::path home_;
    int clock_offset_ = 0;
};
