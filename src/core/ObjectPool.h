#pragma once
// Recycles scene components made from one template (score labels, shop buttons, pages) instead of
// creating and destroying them. Available objects wait inactive under Parent, first in first out.

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/assets/Template.h"
#include "platform/async/Wait.h"
#include "platform/scene/Engine.h"

namespace brawl {

template <class T>
class ObjectPool {
public:
    eng::TemplateRef<T> Template;
    eng::Ref<eng::Transform> Parent;

    explicit ObjectPool(eng::TemplateRef<T> templ, int capacity = 0, eng::Transform* parent = nullptr)
        : Template(std::move(templ)), Parent(parent) {
        SetCapacity(capacity);
    }

    // Every owned object, in use or not (destroyed ones count until removed).
    int Capacity() const { return static_cast<int>(pulledObjects_.size()); }
    int InactiveCount() const { return static_cast<int>(inactiveObjects_.size()); }

    // Grows by creating objects, shrinks by destroying available ones first, then the oldest in use.
    // An owned object destroyed elsewhere is simply dropped (it cannot be destroyed twice, and the
    // count must still go down, or shrinking would never end).
    void SetCapacity(int value) {
        value = std::max(0, value);
        while (Capacity() < value) {
            if (CreateObject() == nullptr) break;  // the template cannot be built: logged already
        }
        while (Capacity() > value) {
            if (!inactiveObjects_.empty()) {
                eng::Ref<T> head = inactiveObjects_.front();
                inactiveObjects_.pop_front();
                RemoveObject(head);
            } else {
                RemoveObject(pulledObjects_.front());
            }
        }
    }

    T* CreateObject() {
        T* made = eng::Instantiate(Template, Parent.Get());
        if (made == nullptr) return nullptr;
        Push(made);
        return made;
    }

    void RemoveObject(eng::Ref<T> object) {
        auto it = std::find(pulledObjects_.begin(), pulledObjects_.end(), object);
        if (it != pulledObjects_.end()) pulledObjects_.erase(it);
        inactiveObjects_.erase(std::remove(inactiveObjects_.begin(), inactiveObjects_.end(), object),
                               inactiveObjects_.end());
        if (T* live = object.Get()) eng::Destroy(&live->gameObject());
    }

    // Adopts the object if needed, queues it as available, moves it under Parent (keeping its local
    // pose) and deactivates it. `waitAnimation` has no effect. Do not push an available object again.
    void Push(T* object, bool waitAnimation = false) {
        (void)waitAnimation;
        if (!eng::Object::IsAlive(object)) return;
        eng::Ref<T> ref(object);
        if (std::find(pulledObjects_.begin(), pulledObjects_.end(), ref) == pulledObjects_.end()) {
            pulledObjects_.push_back(ref);
        }
        inactiveObjects_.push_back(ref);
        object->transform().SetParent(Parent.Get(), false);
        object->gameObject().SetActive(false);
    }
    void Push(const std::vector<T*>& objects) {
        for (T* o : objects) Push(o);
    }

    // The oldest available object (one is created when none is), activated unless asked not to.
    // It stays under Parent; the caller places it.
    T* Pop(bool autoEnable = true) {
        while (true) {
            if (inactiveObjects_.empty()) {
                if (CreateObject() == nullptr) return nullptr;
            }
            eng::Ref<T> head = inactiveObjects_.front();
            inactiveObjects_.pop_front();
            T* live = head.Get();
            if (live == nullptr) continue;  // destroyed meanwhile: take the next
            if (autoEnable) live->gameObject().SetActive(true);
            return live;
        }
    }

    // Every owned object in use comes back.
    void PushAll() {
        const std::vector<eng::Ref<T>> owned = pulledObjects_;
        for (const eng::Ref<T>& o : owned) {
            if (std::find(inactiveObjects_.begin(), inactiveObjects_.end(), o) == inactiveObjects_.end())
                Push(o.Get());
        }
    }

    void Clear() { SetCapacity(0); }

    // Fills the pool over several frames, one object per frame, so a big pool costs no hitch. Start it
    // as a routine of the component that holds the pool: its routines end before the pool is freed.
    eng::Co DoCreateObject(int capacity) {
        for (int i = 0; i < capacity; ++i) {
            CreateObject();
            co_await eng::Wait::NextFrame();
        }
    }

private:
    std::vector<eng::Ref<T>> pulledObjects_;
    std::deque<eng::Ref<T>> inactiveObjects_;
};

}  // namespace brawl
