/*
 * Keeps the current save store in a slot of the running RunContext. The slot owns the store, while
 * `systems.store` holds a raw copy of its pointer, so both functions refresh that copy whenever
 * they change the slot.
 */
#include "platform/storage/KeyValueStore.h"

#include <cassert>

#include "platform/base/RunContext.h"
#include "platform/storage/SqliteKeyValueStore.h"

namespace eng {
namespace {

// The run's save store, owned by the run.
struct InstalledStore {
    std::unique_ptr<KeyValueStore> store;
};

}  // namespace

KeyValueStore& KeyValueStore::Current() {
    RunContext* run = RunContext::Current();
    assert(run != nullptr && "the save store is read outside any run");
    InstalledStore& slot = run->State<InstalledStore>();
    if (!slot.store) {
        // The fallback stays in the slot, so later calls reuse it and its values.
        slot.store = SqliteKeyValueStore::OpenInMemory("no save store was installed at start-up");
        run->systems.store = slot.store.get();
    }
    return *slot.store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InstallCurrent(std::unique_ptr<KeyValueStore> store) {
    RunContext* run = RunContext::Current();
    assert(run != nullptr && "a save store is installed outside any run");
    InstalledStore& slot = run->State<InstalledStore>();
    // Moved out first, since assigning over the slot would destroy the old store.
    std::unique_ptr<KeyValueStore> previous = std::move(slot.store);
    slot.store = std::move(store);
    run->systems.store = slot.store.get();
    return previous;
}

}  // namespace eng
