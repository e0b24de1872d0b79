#pragma once
// Watches the waits for other programs' saves with the given watcher while it lives; none after,
// also when a test ends early.
#include <utility>

#include "platform/archive/Archive.h"

namespace testsupport {

class WaitWatched {
public:
    explicit WaitWatched(archive::WaitWatcher watcher) { archive::SetWaitWatcher(std::move(watcher)); }
    ~WaitWatched() { archive::SetWaitWatcher({}); }
    WaitWatched(const WaitWatched&) = delete;
    WaitWatched& operator=(const WaitWatched&) = delete;
};

} // namespace testsupport
