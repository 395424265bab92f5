/*
 * Keeps the installed source in one atomic pointer, so install and installed may run on different
 * threads.
 */
#include "game/resources/OwnSongSource.h"

#include <atomic>

namespace arcroll {
namespace {
std::atomic<const OwnSongSource*> current{nullptr};
}  // namespace

const OwnSongSource* OwnSongSource::installed() {
    return current.load();
}

void OwnSongSource::install(const OwnSongSource* source) {
    current.store(source);
}

}  // namespace arcroll
