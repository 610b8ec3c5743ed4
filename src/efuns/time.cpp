// The clock, and the calls that wait for it.

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "base/clock.h"
#include "driver/call_out.h"
#include "efuns/efunctions.h"
#include "values/array.h"
#include "values/mapping.h"

namespace varlo {
namespace {

// Fractions of a millisecond are dropped: 2 seconds and 345678 microseconds give 2345.
long milliseconds(const timeval& time) {
    return time.tv_sec * 1000 + time.tv_usec / 1000;
}

}  // namespace

void f_call_out() {
    const auto args = efun_arguments();
    // A destructed object gets no call, and the handle is then 0.
    if (is_destructed(current_object)) return efun_return(args, const0);
    // The first two arguments are the function and the delay; whatever follows them is handed over
    // for the call.
    const int handle = new_call_out(current_object, &args[0], args[1].u.number, args.subspan(2));
    efun_return(args, number_cell(handle));
}

void f_remove_call_out() {
    const auto args = efun_arguments();
    // Stays 0 when all calls of the object are removed, as there is no single time to report.
    int seconds_left = 0;
    if (args.empty()) {
        remove_all_call_out(current_object);
    } else if (args[0].type == T_STRING) {
        // A string names a function and is looked up for the current object. A number is a handle,
        // and the object is not asked for.
        seconds_left = remove_call_out(current_object, args[0].u.string);
    } else {
        seconds_left = remove_call_out_by_handle(args[0].u.number);
    }
    efun_return(args, number_cell(seconds_left));
}

void f_find_call_out() {
    const int seconds_left = sp->type == T_STRING ? find_call_out(current_object, sp->u.string)
                                                  : find_call_out_by_handle(sp->u.number);
    // The single argument is given as a span of one cell, to be replaced by the answer.
    efun_return({sp, 1}, number_cell(seconds_left));
}

void f_call_out_info() {
    push_refed_array(get_all_call_outs());
}

void f_time() {
    push_number(static_cast<int>(current_time));
}

void f_uptime() {
    push_number(static_cast<int>(current_time - boot_time));
}

void f_ctime() {
    // The text is cut at its newline. If there were none, find() would give npos and the whole
    // text would be kept.
    const std::string_view text = time_string(sp->u.number);
    *sp = malloced_string_cell(int_string_copy(text.substr(0, text.find('\n')), "f_ctime"));
}

void f_localtime() {
    const std::time_t time = sp->u.number;
    std::tm local{};
    localtime_r(&time, &local);

    // tm_gmtoff counts seconds east of UTC, so the sign is turned: a zone one hour east gives
    // -3600.
    const int seconds_west = static_cast<int>(-local.tm_gmtoff);
    // The order is what callers index by, so new fields cannot go in between. The month stays
    // counted from 0, while 124 in tm_year becomes 2024.
    const int numbers[] = {local.tm_sec,  local.tm_min,  local.tm_hour,
                           local.tm_mday, local.tm_mon,  local.tm_year + 1900,
                           local.tm_wday, local.tm_yday, seconds_west};
    array_t* fields = allocate_empty_array(std::ssize(numbers) + 2);
    // transform() returns the place behind the last number, so the nine numbers fill items 0 to 8
    // and rest begins at 9. That leaves room for exactly the zone's name and the daylight flag.
    svalue_t* rest = std::ranges::transform(numbers, fields->item, number_cell).out;
    // tm_zone points to storage of the C library, so the array gets its own copy.
    rest[0] = malloced_string_cell(int_string_copy(local.tm_zone, "f_localtime"));
    // A negative tm_isdst means that it is not known, which is reported as 0 like standard time.
    rest[1] = number_cell(local.tm_isdst > 0);
    *sp = array_cell(fields);
}

void f_rusage() {
    rusage usage;
    // If the system gives no figures the result is an empty mapping, so callers find no keys
    // rather than zeros.
    if (getrusage(RUSAGE_SELF, &usage) != 0) return push_refed_mapping(allocate_mapping(0));

    const std::pair<const char*, long> counters[] = {
        {"utime", milliseconds(usage.ru_utime)},
        {"stime", milliseconds(usage.ru_stime)},
        {"maxrss", usage.ru_maxrss},
        {"ixrss", usage.ru_ixrss},
        {"idrss", usage.ru_idrss},
        {"isrss", usage.ru_isrss},
        {"minflt", usage.ru_minflt},
        {"majflt", usage.ru_majflt},
        {"nswap", usage.ru_nswap},
        {"inblock", usage.ru_inblock},
        {"oublock", usage.ru_oublock},
        {"msgsnd", usage.ru_msgsnd},
        {"msgrcv", usage.ru_msgrcv},
        {"nsignals", usage.ru_nsignals},
        {"nvcsw", usage.ru_nvcsw},
        {"nivcsw", usage.ru_nivcsw},
    };
    mapping_t* result = allocate_mapping(std::size(counters));
    // The stack owns the mapping before the pairs go in, as in f_debug_levels().
    push_refed_mapping(result);
    // The counters are long and are narrowed to the driver's int only here.
    for (const auto& [name, count] : counters)
        add_mapping_pair(result, name, static_cast<int>(count));
}

}  // namespace varlo
