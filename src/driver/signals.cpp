/*
 * Turns signals into flags and interruptions that ordinary code acts on later. Signals that end
 * the process are noted in fatal_signal and interrupt the running evaluation, and
 * act_on_fatal_signals() then ends the process outside the handler, where LPC code may run. The
 * handlers are installed in stages: SIGPIPE first, the bulk of them by install_signal_handlers(),
 * and SIGHUP and the timer by calls of their own.
 */
#include "driver/signals.h"

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/log.h"
#include "driver/config.h"
#include "driver/master.h"
#include "interpreter/recovery.h"

namespace varlo {
namespace {

constexpr int MICROSECONDS_PER_SECOND = 1'000'000;

// The signal that act_on_fatal_signals() has yet to act on, or 0.
volatile std::sig_atomic_t fatal_signal = 0;

// SA_RESTART lets many system calls that the handler interrupts resume instead of failing with
// EINTR.
void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void sigalrm_handler(int) {
    heart_beat_flag = 1;
}

// The write that failed deals with the broken connection.
void sigpipe_handler(int) {
    // Standard output may be the broken pipe itself, and each trace would then cause the next.
    static bool can_trace = true;
    // write() may change errno, and the interrupted code may be about to read it, so the old value
    // is put back.
    if (!tracing(DEBUG_CONNECTIONS) || !can_trace) return;
    constexpr std::string_view line = "connections: SIGPIPE received.\n";
    const int saved_errno = errno;
    can_trace = write(STDOUT_FILENO, line.data(), line.size()) >= 0;
    errno = saved_errno;
}

// Only a signal that somebody sent can be ignored: a real fault would be run again for ever.
void sig_fpe(int signal, siginfo_t* info, void*) {
    // A positive si_code means that the kernel raised the signal. With the default action
    // restored, the faulting instruction runs again on return and ends the process.
    if (info->si_code > 0) install(signal, SIG_DFL);
}

// Stops the evaluation but leaves fatal_signal alone, so the process goes on.
void sig_usr2(int) {
    interrupt_evaluation();
}

void defer_fatal_signal(int signal) {
    // Set before the interruption, so that whoever notices the interruption finds the signal.
    fatal_signal = signal;
    interrupt_evaluation();
}

void sig_cld(int) {
    // One SIGCHLD can stand for several dead children, hence the loop. Its last waitpid() may set
    // errno.
    const int saved_errno = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) continue;
    errno = saved_errno;
}

[[noreturn]] void exit_with_the_host() {
    // The master gets a fresh evaluation budget, and the guard lets the exit below happen even if
    // its code raises an error.
    refill_eval_cost();
    run_guarded([] {
        push_constant_string("Host machine shutting down");
        push_undefineds(2);
        apply_master_ob(APPLY_CRASH, 3);
    });
    debug_message("Received SIGUSR1, calling exit(-1)\n");
    std::exit(EXIT_REFUSED);
}

}  // namespace

void install_early_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = sigpipe_handler;
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGPIPE, &action, nullptr) == 0) return;
    debug_perror("init_user_conn: signal SIGPIPE");
    std::exit(EXIT_NO_SIGPIPE_HANDLER);
}

void install_signal_handlers() {
    struct sigaction arithmetic {};
    arithmetic.sa_sigaction = sig_fpe;
    arithmetic.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(SIGFPE, &arithmetic, nullptr);

    install(SIGUSR1, defer_fatal_signal);
    install(SIGUSR2, sig_usr2);
    install(SIGTERM, defer_fatal_signal);
    install(SIGINT, defer_fatal_signal);
    install(SIGCHLD, sig_cld);
}

void install_hangup_handler() {
    install(SIGHUP, startshutdownVarlo);
}

void arm_heart_beat_timer() {
    install(SIGALRM, sigalrm_handler);
    // The zero it_interval makes the timer fire once, so it must be armed again for another beat.
    // An interval of 2'500'000 would become 2 seconds and 500'000 microseconds, as tv_usec must
    // stay below a million.
    itimerval once{};
    once.it_value.tv_sec = HEARTBEAT_INTERVAL / MICROSECONDS_PER_SECOND;
    once.it_value.tv_usec = HEARTBEAT_INTERVAL % MICROSECONDS_PER_SECOND;
    setitimer(ITIMER_REAL, &once, nullptr);
}

void startshutdownVarlo(int) {
    Varlo_is_being_shut_down = 1;
}

bool fatal_signal_pending() {
    return fatal_signal != 0;
}

void act_on_fatal_signals() {
    const int signal = fatal_signal;
    if (signal == 0) return;
    // Cleared first, so that fatal_signal_pending() does not report this signal again while the
    // master's code runs.
    fatal_signal = 0;
    if (signal == SIGUSR1) exit_with_the_host();
    fatal("%s", signal == SIGTERM ? "Process terminated" : "Process interrupted");
}

}  // namespace varlo
