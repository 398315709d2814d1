/*
 * Runs object activation, component adoption and destruction. Adopt and RefreshActiveInHierarchy
 * take a component through the same steps: Awake once, then OnEnable, then a queued start, with
 * flags on the component that stop a step from running twice. activeInHierarchy_ caches the
 * effective state, which RefreshActiveInHierarchy recomputes from the parent's state and pushes
 * down the tree. Destroy marks its target at once and hands it to the engine's queue.
 */
#include "platform/scene/GameObject.h"

#include <cassert>

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    // The Transform bypasses Adopt, so it gets no hooks and no dispatch entry. It must stay at
    // index 0, which RefreshActiveInHierarchy skips.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

Component* GameObject::Adopt(std::unique_ptr<Component> component) {
    assert(component && component->gameObject_ == nullptr);
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->addOrder_ = componentsAdded_++;
    components_.push_back(std::move(component));
    scene_->IndexComponent(*raw);
    // A component added to a destroyed object is destroyed with it: it enters no dispatch list and
    // gets no Awake here.
    if (!IsAlive()) {
        Destroy(raw);
        return raw;
    }
    scene_->AddBehaviour(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may destroy or disable the component or toggle the object, and a nested refresh
        // may already have called OnEnable, so the flags are read again.
        if (raw->IsAlive() && raw->enabled_ && activeInHierarchy_ && !raw->enableCalled_) {
            raw->enableCalled_ = true;
            raw->OnEnable();
            if (!raw->started_) scene_->OwningEngine().QueueStart(*raw);
        }
    }
    return raw;
}

bool GameObject::IsLiveAndActive() const {
    for (const Transform* t = transform_; t != nullptr; t = t->Parent()) {
        const GameObject& o = t->gameObject();
        if (!o.IsAlive() || !o.placed_ || !o.activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An unplaced object only records the flag; Scene::Place applies it later.
    if (!placed_ || !IsAlive()) return;
    Transform* parent = transform_->Parent();
    const bool parentActive = parent == nullptr || parent->gameObject().ActiveInHierarchy();
    RefreshActiveInHierarchy(parentActive);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = IsAlive() && parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Hooks may add components or children: walk by index over what existed when we started.
    const std::size_t count = components_.size();
    for (std::size_t i = 1; i < count; ++i) {
        // The pointer stays valid if a hook grows components_, because only the owning unique_ptr
        // moves.
        Component* c = components_[i].get();
        if (!c->IsAlive()) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->IsAlive() && c->enabled_ && activeInHierarchy_ && !c->enableCalled_) {
                c->enableCalled_ = true;
                c->OnEnable();
                if (!c->started_) scene_->OwningEngine().QueueStart(*c);
            }
        } else if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call finished the job
    }
    // Copied because the children's hooks can reparent or add siblings during the walk.
    const std::vector<Transform*> children = transform_->Children();
    for (Transform* child : children) child->gameObject().RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::MarkDestroyedTree() {
    MarkDestroyed();
    for (auto& c : components_) c->MarkDestroyed();
    for (Transform* child : transform_->Children()) child->gameObject().MarkDestroyedTree();
}

void Destroy(GameObject* object) {
    if (object == nullptr || !object->IsAlive()) return;
    // Marking the whole tree first makes a later Destroy on a child return early, so only the top
    // object is queued.
    object->MarkDestroyedTree();
    object->scene().OwningEngine().QueueDestroy(*object);
}

void Destroy(Component* component) {
    if (component == nullptr || !component->IsAlive()) return;
    if (dynamic_cast<Transform*>(component) != nullptr) {
        assert(false && "a Transform goes only with its object");
        return;
    }
    component->MarkDestroyed();
    component->gameObject().scene().OwningEngine().QueueDestroy(*component);
}

}  // namespace eng
