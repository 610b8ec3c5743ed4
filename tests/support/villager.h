// A player of the example game, who logs in, and makes the character first if there is none.
#pragma once

#include "support/game.h"

class Villager : public Client {
public:
    Villager(const Game& game, const std::string& name, const std::string& password)
        : Client(game.port) {
        read_until("Name: ");
        send_line(name);
        const bool is_new = read_until("assword: ").find("A new face!") != std::string::npos;
        send_line(password);
        if (!is_new) return;
        read_until("Once more: ");
        send_line(password);
    }

    std::string await_prompt() { return read_until("> "); }

    std::string type(const std::string& line, std::string_view until = "> ") {
        send_line(line);
        return read_until(until);
    }

    std::string edit(const std::string& file, const std::string& command) {
        std::string output = type("edit " + file, "leave.\r\n");
        send_line(command);
        return output + type("Q");
    }
};
