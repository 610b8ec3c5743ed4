// The driver in the fuzzer's own process, on a scratch copy of mudlib/. It has no ports and no
// address server, and its clock moves only when it is told to.
#pragma once

#include <string_view>

#include "network/comm.h"

namespace varlo::fuzz {

// Afterwards the process is in the scratch mudlib.
void start_game(int budget);

// Ends the process, so that libFuzzer saves the input.
[[noreturn]] void report_finding(std::string_view what);

// Calls run(text) in a new clone of the file, as a top-level execution. A string that it returns is
// a finding; an error is not.
void run_in_clone(const char* file, std::string_view text);

// Does what the main loop does once a second.
void pass_a_second();

// Replaces the master and the simulated efuns, and destructs everything else.
void renew_all_objects();

// Runs an input, and takes away what it has left: clones, files and traces. A leak is a finding.
void run_and_audit(void (*run)(std::string_view), std::string_view input);

// The far end of a connection.
class Peer {
public:
    Peer(PortKind kind, int port);
    Peer(const Peer&) = delete;
    ~Peer();

    // Returns when the driver has dealt with the bytes.
    void send(std::string_view bytes);

private:
    int fd_;
};

}  // namespace varlo::fuzz
