// A child process, read through its standard output and standard error together. It is killed when
// the test is over.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "support/client.h"

class Process : public Reader {
public:
    ~Process();

    // Runs in the child before the program does: for limits, descriptors and the environment.
    std::function<void()> prepare = [] {};

    void spawn(const std::vector<std::string>& command,
               const std::filesystem::path& directory = ".");
    void signal(int number) const;
    // The exit code, or minus the signal that ended it. All of its output has been received then.
    int wait();
    int pid() const { return pid_; }

protected:
    void kill();

private:
    int pid_ = 0;
};
