#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/resources/ResVersion.h"

namespace arcroll {

// The server's own group lists, read once per session for the entries the local
// lists do not know (a song only the server has): what such a download must be
// comes from the server's list, never from the body that arrives.
class ServerLists {
public:
    // null: the server announces nothing for the group (it has no list, or an unreadable one).
    using Ready = std::function<void(const RemoteVersion::Group* list, const Failure& error)>;

    // Calls `ready` with the server's list of `group`, at once when this session has read it,
    // else once its one request is answered. A request that fails (network, server error) is
    // reported as `error` and not kept, so a later call asks again.
    void WhenRead(const std::string& group, Ready ready);

private:
    struct Slot {
        bool read = false;
        std::optional<RemoteVersion::Group> list;
        std::vector<Ready> waiting;
    };
    void onAnswer(const std::string& group, const RequestPtr& request);

    std::map<std::string, Slot> groups_;
};

}  // namespace arcroll
