// The other end of a pipe or of a loopback connection. Whatever waits throws when its time is up.
#pragma once

#include <string>
#include <string_view>

class Reader {
public:
    explicit Reader(int fd = -1) : fd_(fd) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { close(); }

    // Each of these waits for its input, takes it and returns it. read_until() includes the text.
    std::string read_until(std::string_view text);
    std::string read_exactly(size_t count);
    std::string read_to_end();

    // Everything that has come so far, taken or not.
    const std::string& received() const { return received_; }
    int fd() const { return fd_; }
    void close();

protected:
    void attach(int fd);

private:
    // False at the end of the input.
    bool read_more(std::string_view waiting_for);
    std::string take(size_t count);

    int fd_;
    std::string received_;
    size_t taken_ = 0;
};

class Client : public Reader {
public:
    // Tries again until something listens on the port.
    explicit Client(int port);

    void send(std::string_view bytes);
    void send_line(const std::string& line) { send(line + "\r\n"); }
};

// A loopback port that no other test will be given while this process lives.
int free_port();
