#include "platform/storage/KeyValueStore.h"

#include "platform/storage/SqliteKeyValueStore.h"

namespace eng {
namespace {

std::unique_ptr<KeyValueStore>& CurrentSlot() {
    static std::unique_ptr<KeyValueStore> current;
    return current;
}

}  // namespace

KeyValueStore& KeyValueStore::Current() {
    std::unique_ptr<KeyValueStore>& slot = CurrentSlot();
    if (!slot) slot = SqliteKeyValueStore::OpenInMemory("no save store was installed at start-up");
    return *slot;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InstallCurrent(std::unique_ptr<KeyValueStore> store) {
    std::unique_ptr<KeyValueStore> previous = std::move(CurrentSlot());
    CurrentSlot() = std::move(store);
    return previous;
}

}  // namespace eng
