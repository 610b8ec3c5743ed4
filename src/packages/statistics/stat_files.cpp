// The statistics files have a line for each entry: its name, its moves and its heart beats. A name
// may hold blanks, so a line is read from its end.

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/regular_files.h"
#include "base/settings.h"
#include "packages/statistics/mudlib_stats.h"
#include "packages/statistics/stat_list.h"
#include "values/growing_array.h"

namespace varlo {
namespace {

bool files_were_restored = false;

std::FILE* open_stat_file(const stat_list_t& list, const char* mode) {
    char path[PATH_MAX];
    const int length = std::snprintf(path, sizeof path, "%s/%s",
                                     text_setting(Setting::log_directory), list.file_name);
    // With a slash left in front, the path would lead out of the mudlib.
    return length < PATH_MAX ? fopen_regular_file(path + std::strspn(path, "/"), mode) : nullptr;
}

void save_stat_list(const stat_list_t& list) {
    std::FILE* file = open_stat_file(list, "w");
    if (!file) {
        debug_message("*Error: unable to open stat file %s for writing.\n", list.file_name);
        return;
    }
    for_each_entry(list, [&](const mudlib_stats_t& entry) {
        if (std::strchr(entry.name, '\n')) return;
        std::fprintf(file, "%s %d %d\n", entry.name, entry.moves, entry.heart_beats);
    });
    const bool failed = std::ferror(file);
    if (std::fclose(file) != 0 || failed) debug_perror("save_stat_list", list.file_name);
}

// Takes a number, and the one blank before it, off the end of the line.
std::optional<int> take_last_number(std::string_view& line) {
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    const size_t blank = line.find_last_of(" \t");
    if (blank == std::string_view::npos) return std::nullopt;

    const char* end = line.data() + line.size();
    int number = 0;
    const auto [stop, failure] = std::from_chars(line.data() + blank + 1, end, number);
    if (stop != end || failure != std::errc{}) return std::nullopt;
    line = line.substr(0, blank);
    return number;
}

void restore_line(std::string_view line, stat_list_t& list) {
    const std::optional<int> heart_beats = take_last_number(line);
    const std::optional<int> moves = take_last_number(line);
    if (!heart_beats || !moves) return;
    mudlib_stats_t* entry = add_stat_entry(line, list);
    entry->moves = *moves;
    entry->heart_beats = *heart_beats;
}

void restore_stat_list(stat_list_t& list) {
    std::FILE* file = open_stat_file(list, "r");
    if (!file) {
        debug_message("*Warning: unable to open stat file %s for reading.\n", list.file_name);
        return;
    }
    growing_array_t<char> line{TAG_TEMPORARY, "restore_stat_list"};
    for (int c = 0; c != EOF; line.truncate(0)) {
        while ((c = std::getc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        restore_line({line.begin(), line.end()}, list);
    }
    line.release();
    std::fclose(file);
}

}  // namespace

void restore_stat_files() {
    restore_stat_list(domains);
    restore_stat_list(authors);
    files_were_restored = true;
}

void save_stat_files() {
    if (!files_were_restored) return;
    save_stat_list(domains);
    save_stat_list(authors);
}

}  // namespace varlo
