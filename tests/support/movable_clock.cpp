// Takes the place of the C library's time(), and adds the seconds that the file "clock_offset" in
// the working directory holds.
#include <cstdio>
#include <ctime>

extern "C" time_t time(time_t* result) noexcept {
    static long offset = 0;
    if (FILE* file = std::fopen("clock_offset", "r")) {
        long seconds = 0;
        if (std::fscanf(file, "%ld", &seconds) == 1) offset = seconds;
        std::fclose(file);
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (result) *result = now.tv_sec + offset;
    return now.tv_sec + offset;
}
