// Opening only regular files, without waiting for what is not one.
#include "base/regular_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

using namespace varlo;

class RegularFiles : public testing::Test {
protected:
    // mkdtemp() replaces the X's in place, which is why the name is a string that can be written
    // to, and is stored only afterwards. Each test gets a new folder of its own.
    void SetUp() override {
        std::string name = std::filesystem::temp_directory_path() / "varlo-files-XXXXXX";
        ASSERT_TRUE(mkdtemp(name.data()));
        folder_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string path(const char* name) const { return folder_ / name; }

private:
    std::filesystem::path folder_;
};

TEST_F(RegularFiles, OpenAsOpenWouldHaveOpenedThem) {
    std::ofstream(path("file")) << "text";
    const int fd = open_regular_file(path("file").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The caller gets an ordinary blocking descriptor, even though the opening itself must not
    // wait. It is also closed on exec, although the flags did not ask for that.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // The buffer is larger than the file, so a count of 4 means that the whole text was read.
    char text[8] = "";
    EXPECT_EQ(read(fd, text, sizeof text), 4);
    close(fd);

    std::FILE* file = fopen_regular_file(path("file").c_str(), "a");
    ASSERT_TRUE(file);
    std::fputs(" more", file);
    std::fclose(file);
    // Mode "a" must keep what is there: 4 characters and 5 more make 9.
    EXPECT_EQ(std::filesystem::file_size(path("file")), 9u);
}

// Each of these would be opened by open(), or would make it wait.
TEST_F(RegularFiles, AnythingElseIsAFileThatCannotBeOpened) {
    std::filesystem::create_directory(path("directory"));
    // Nobody has the other end of this pipe, so a plain open() for reading or for writing alone
    // would wait for a partner.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        int flags;
        int reason;
    } cases[] = {
        {path("directory"), O_RDONLY, EISDIR}, {path("pipe"), O_RDONLY, ENXIO},
        {path("pipe"), O_WRONLY, ENXIO},       {path("pipe"), O_RDWR, ENXIO},
        {"/dev/null", O_WRONLY, ENXIO},
    };
    for (const auto& [file, flags, reason] : cases) {
        // Cleared so that a code left by the case before cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(open_regular_file(file.c_str(), flags), -1) << file << " " << flags;
        EXPECT_EQ(errno, reason) << file << " " << flags;
    }
    errno = 0;
    // The stdio variant must refuse the pipe for the same reason, and not wait for a reader.
    EXPECT_EQ(fopen_regular_file(path("pipe").c_str(), "w"), nullptr);
    EXPECT_EQ(errno, ENXIO);
}

}  // namespace
