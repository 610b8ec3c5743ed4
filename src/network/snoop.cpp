// One object watching what a user types and is sent. The snoops never form a loop.
#include <utility>

#include "interpreter/apply.h"
#include "network/connection.h"

namespace varlo {
namespace {

interactive_t* connection_snooped_by(const object_t* snooper) {
    if (!(snooper->flags & O_SNOOPING)) return nullptr;
    for (interactive_t* connection : user_slots()) {
        if (connection && connection->snooped_by == snooper) return connection;
    }
    fatal("couldn't find snoop target.\n");
}

void stop_snooping(const object_t* snooper) {
    if (interactive_t* connection = connection_snooped_by(snooper)) end_snoop_on(connection);
}

}  // namespace

bool is_in_snoop_chain(const object_t* ob, const object_t* watcher) {
    while (watcher && watcher != ob) watcher = query_snoop(watcher);
    return watcher != nullptr;
}

void end_snoop_on(interactive_t* connection) {
    if (object_t* snooper = std::exchange(connection->snooped_by, nullptr)) {
        snooper->flags &= ~O_SNOOPING;
    }
}

bool new_set_snoop(object_t* snooper, object_t* victim) {
    if (!victim) {
        stop_snooping(snooper);
        return !is_destructed(snooper);
    }
    if (is_destructed(snooper) || is_destructed(victim)) return false;
    if (!victim->interactive) error("Second argument of snoop() is not interactive!\n");
    if (is_in_snoop_chain(victim, snooper)) return false;

    stop_snooping(snooper);
    end_snoop_on(victim->interactive);
    victim->interactive->snooped_by = snooper;
    snooper->flags |= O_SNOOPING;
    return true;
}

object_t* query_snoop(const object_t* user) {
    return user->interactive ? user->interactive->snooped_by : nullptr;
}

object_t* query_snooping(const object_t* snooper) {
    const interactive_t* connection = connection_snooped_by(snooper);
    return connection ? connection->ob : nullptr;
}

void receive_snoop(const interactive_t* connection, std::string_view text) {
    if (!connection->snooped_by) return;
    copy_and_push_string(text);
    apply("receive_snoop", connection->snooped_by, 1, ORIGIN_DRIVER);
}

}  // namespace varlo
