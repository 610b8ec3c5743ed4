/*
 * Runs lookups on detached threads and collects their reply lines. ask() stores a lookup in open_,
 * a worker runs it without the lock, and answer() moves it to replies_ for take_replies() to hand
 * out. mutex_ guards this state, and must be held when add_worker() or answer() is called.
 */
#include "resolver.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "lookup.h"

namespace address_server {
namespace {

constexpr std::chrono::seconds TIME_LIMIT{20};
// Enough for all that one driver can have pending.
constexpr size_t MAX_WORKERS = 256;

}  // namespace

Resolver::Resolver() : wake_fd_(eventfd(0, EFD_NONBLOCK)) {
    if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void Resolver::ask(ClientId client, Request request) {
    const std::lock_guard lock{mutex_};
    open_[next_serial_++] = {client, std::move(request), Clock::now() + TIME_LIMIT};
    // Two unstarted lookups and one idle worker call for another. A woken worker counts as idle
    // until it takes its lookup.
    if (next_serial_ - first_unstarted_ > idle_workers_ && workers_ < MAX_WORKERS) add_worker();
    work_arrived_.notify_one();
}

std::vector<Reply> Resolver::take_replies() {
    const std::lock_guard lock{mutex_};
    eventfd_t ignored;
    // Resets the counter, so wake_fd_ is not readable again until a worker writes. It does not
    // block when nothing was written.
    eventfd_read(wake_fd_, &ignored);
    while (!open_.empty() && open_.begin()->second.deadline <= Clock::now()) {
        answer(open_.begin(), "");
    }
    return std::exchange(replies_, {});
}

int Resolver::milliseconds_to_wait() {
    const std::lock_guard lock{mutex_};
    if (open_.empty()) return -1;
    const auto left = open_.begin()->second.deadline - Clock::now();
    // Rounded up, so that 0.4 ms left becomes 1 and the wait does not end before the deadline.
    return std::max(0,
                    static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void Resolver::add_worker() {
    try {
        std::thread([this] { work(); }).detach();
        ++workers_;
        ++idle_workers_;
    } catch (const std::system_error&) {
        // The lookup waits for one of the workers that there are, or for its time limit.
    }
}

void Resolver::work() {
    std::unique_lock lock{mutex_};
    for (;;) {
        work_arrived_.wait(lock,
                           [&] { return open_.lower_bound(first_unstarted_) != open_.end(); });
        // A copy, since take_replies() may erase the entry while look_up() runs.
        const auto [serial, lookup] = *open_.lower_bound(first_unstarted_);
        first_unstarted_ = serial + 1;
        --idle_workers_;

        lock.unlock();
        const std::string found = look_up(lookup.request);
        lock.lock();

        ++idle_workers_;
        // A lookup that ran out of time has been answered and erased, so its late result is
        // dropped.
        if (const auto still_open = open_.find(serial); still_open != open_.end()) {
            answer(still_open, found);
            eventfd_write(wake_fd_, 1);
        }
    }
}

void Resolver::answer(Lookups::iterator lookup, std::string_view answer) {
    replies_.push_back({lookup->second.client, reply_line(lookup->second.request, answer)});
    open_.erase(lookup);
}

}  // namespace address_server
