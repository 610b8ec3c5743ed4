/*
 * Starts a child process with its output and errors joined in one pipe, and sees to its end.
 * spawn() hands the reading side to the Reader, and wait() or kill() reaps the child and sets pid_
 * back to 0, after which signal() does nothing.
 */
#include "support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

Process::~Process() {
    kill();
}

void Process::spawn(const std::vector<std::string>& command,
                    const std::filesystem::path& directory) {
    kill();
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("There is no pipe to be had");
    // Room enough that a talkative child is not held up while the test waits for something else.
    fcntl(output[0], F_SETPIPE_SZ, 1 << 20);
    pid_ = fork();
    if (pid_ == 0) {
        // The child is killed too if the thread that started it dies, so no driver is left
        // running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit no_core_dump{0, 0};
        setrlimit(RLIMIT_CORE, &no_core_dump);
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        std::filesystem::current_path(directory);
        prepare();
        std::vector<char*> arguments(command.size() + 1);
        for (size_t i = 0; i < command.size(); ++i)
            arguments[i] = const_cast<char*>(command[i].c_str());
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    ::close(output[1]);
    attach(output[0]);
}

void Process::signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
}

int Process::wait() {
    // The output is drained first, since a child blocked on a full pipe would never exit.
    read_to_end();
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    // A child ended by a signal gives a negative number, such as -9 for SIGKILL.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void Process::kill() {
    if (pid_ <= 0) return;
    signal(SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}
