// Runs lookups side by side, and gives each an answer in time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "protocol.h"

namespace address_server {

using ClientId = uint64_t;

struct Reply {
    ClientId client;
    std::string line;
};

// A lookup cannot be interrupted, so the worker threads are never stopped: a Resolver must last as
// long as the process.
class Resolver {
public:
    Resolver();

    void ask(ClientId client, Request request);
    // One for each lookup that has finished or is out of time.
    std::vector<Reply> take_replies();

    // Becomes readable when a lookup has finished.
    int wake_fd() const { return wake_fd_; }
    // Until the next lookup is out of time, or -1 when none is open.
    int milliseconds_to_wait();

private:
    using Clock = std::chrono::steady_clock;

    struct Lookup {
        ClientId client;
        Request request;
        Clock::time_point deadline;
    };
    // By serial number, which is also the order of their deadlines.
    using Lookups = std::map<uint64_t, Lookup>;

    void add_worker();
    [[noreturn]] void work();
    void answer(Lookups::iterator lookup, std::string_view answer);

    const int wake_fd_;
    std::mutex mutex_;
    std::condition_variable work_arrived_;
    Lookups open_;
    uint64_t next_serial_ = 0;
    uint64_t first_unstarted_ = 0;
    std::vector<Reply> replies_;
    size_t workers_ = 0;
    size_t idle_workers_ = 0;
};

}  // namespace address_server
