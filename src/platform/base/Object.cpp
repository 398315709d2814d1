#include "platform/base/Object.h"

#include <cassert>
#include <vector>

namespace eng {
namespace {

// Slot table: the low 32 bits of an id index a slot, the high 32 bits are the slot's generation at the
// time the object was made. Freed slots are reused with the next generation, so ids never repeat.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so id 0 is "none"
    std::vector<std::uint32_t> freeSlots;
};

Table& TheTable() {
    static Table table;
    return table;
}

OwnerId Pack(std::uint32_t index, std::uint32_t generation) {
    return (static_cast<OwnerId>(generation) << 32) | index;
}

}  // namespace

Object::Object() {
    Table& table = TheTable();
    std::uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    Slot& slot = table.slots[index];
    ++slot.generation;
    assert(slot.generation != 0 && "object slot generation wrapped");
    slot.object = this;
    id_ = Pack(index, slot.generation);
}

Object::~Object() {
    Table& table = TheTable();
    const auto index = static_cast<std::uint32_t>(id_ & 0xffffffffu);
    table.slots[index].object = nullptr;
    table.freeSlots.push_back(index);
}

Object* Object::Resolve(OwnerId id) {
    Object* object = ResolveUnfreed(id);
    return object != nullptr && object->IsAlive() ? object : nullptr;
}

Object* Object::ResolveUnfreed(OwnerId id) {
    if (id == 0) return nullptr;
    const Table& table = TheTable();
    const auto index = static_cast<std::uint32_t>(id & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(id >> 32);
    if (index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[index];
    if (slot.generation != generation) return nullptr;
    return slot.object;
}

}  // namespace eng
