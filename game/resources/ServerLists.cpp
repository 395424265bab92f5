/*
 * Obtains the server's list of a group and passes it to everyone who asked for it. WhenRead()
 * answers from the group's slot or queues the callback there and requests the list; onAnswer()
 * settles the slot and then runs the queue. A 404 and an unparsable list both count as read with
 * no list, so they are not asked for again, while a failed request leaves the slot unread.
 */
#include "game/resources/ServerLists.h"

#include "engine/platform/Log.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/VersionFormat.h"

namespace arcroll {

void ServerLists::WhenRead(const std::string& group, Ready ready) {
    Slot& slot = groups_[group];
    if (slot.read) {
        ready(slot.list ? &*slot.list : nullptr, std::nullopt);
        return;
    }
    slot.waiting.push_back(std::move(ready));
    auto& store = ResmgrNative::Instance();
    const std::string path = group + ".ver.txt";
    // The size includes the callback just pushed, so the first caller gets past this test and
    // sends the request.
    if (slot.waiting.size() > 1 && store.taskList.count(store.RemoteUrl(path))) {
        return;  // its request is on the way (asked again when the queue has forgotten it)
    }
    store.LoadFromRemote(
        path, group,
        [this, group](const RequestPtr& request, const std::string&) { onAnswer(group, request); }, nullptr,
        false);
}

void ServerLists::onAnswer(const std::string& group, const RequestPtr& request) {
    Slot& slot = groups_[group];
    Failure error;
    if (request && request->responseCode() == 404) {
        slot.read = true;  // a definite answer: this server keeps no list of the group
        engine::Log::warning("(Res)The resource server has no list of " + group);
    } else if (!request || request->hasError()) {
        error = "cannot read the server's list of " + group + ": " +
                (request ? request->error() : std::string("request dropped"));
        engine::Log::error("(Res)" + *error);
    } else {
        slot.read = true;
        RemoteVersion::Group list;
        list.group = group;
        try {
            list.Read(request->data());
            slot.list = std::move(list);
        } catch (const std::exception& e) {
            engine::Log::error("(Res)The server's list of " + group + " does not parse: " + e.what());
        }
    }
    // The queue is emptied before the callbacks run, so one that calls WhenRead() again after an
    // error joins a fresh queue instead of growing the vector being walked.
    auto waiting = std::move(slot.waiting);
    slot.waiting.clear();
    const RemoteVersion::Group* list = slot.list ? &*slot.list : nullptr;
    for (auto& ready : waiting) {
        ready(list, error);
    }
}

}  // namespace arcroll
