/*
 * Owns the objects of a scene and keeps three views of them in step: the owning list, the root and
 * child order, and one dispatch list per component hook. A new object is linked into the tree
 * first and then placed, which marks its subtree live before any hook runs. Components leave the
 * dispatch lists by being nulled, and a later compaction closes the holes. Freeing or moving a
 * tree first unlinks its root, then updates ownership and dispatch entries object by object.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace eng {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Engine& Scene::OwningEngine() const {
    return engine_ != nullptr ? *engine_ : Engine::Current();
}

Scene::~Scene() {
    // Normally the engine has destroyed every object with its hooks first; this frees what is left
    // without calling back into game code.
    roots_.clear();
    // These lists hold plain pointers, so they are emptied before the objects that own the
    // components go.
    for (auto& list : hookLists_) list.clear();
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool place) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    Transform& t = raw->transform();
    t.parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(&t);
    } else {
        roots_.push_back(&t);
    }
    // The object is already linked by now, since Place reads the parent to find the effective
    // activity.
    if (place) {
        Place(*raw);
    }
    return raw;
}

void Scene::MarkPlaced(GameObject& object) {
    object.placed_ = true;
    for (Transform* child : object.transform().Children()) MarkPlaced(child->gameObject());
}

void Scene::Place(GameObject& root) {
    // In a scene that is not yet placed, objects wait for PlaceAll.
    if (!placed_) return;
    // The whole subtree is marked before the first hook, so that IsLiveAndActive already holds for
    // objects whose own hooks come later.
    MarkPlaced(root);
    Transform* parent = root.transform().Parent();
    root.RefreshActiveInHierarchy(parent == nullptr || parent->gameObject().ActiveInHierarchy());
}

void Scene::PlaceAll() {
    if (!placed_) return;
    // A copy, because creation hooks may add or move roots. A root created by a hook is placed by
    // its own CreateObject call.
    const std::vector<Transform*> roots = roots_;
    for (Transform* root : roots) MarkPlaced(root->gameObject());
    for (Transform* root : roots) {
        // A hook of an earlier root may have destroyed this one.
        if (root->gameObject().IsAlive()) root->gameObject().RefreshActiveInHierarchy(true);
    }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) {
        // Destroyed objects stay in roots_ until they are freed, so they are filtered out here.
        if (t->gameObject().IsAlive()) out.push_back(&t->gameObject());
    }
    return out;
}

// For "A/B" the head "A" picks a root and "B" is searched below it. If that root has no such
// child, later roots with the same name are tried as well.
GameObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (!root->gameObject().IsAlive() || root->gameObject().Name() != head) continue;
        if (slash == std::string_view::npos) return &root->gameObject();
        if (Transform* found = root->Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

void Scene::AddBehaviour(Component* component) {
    for (std::size_t h = 0; h < kComponentHookCount; ++h) {
        // A set bit h means the component skips hook h: with idleHooks_ equal to 5 (binary 101) it
        // stays out of lists 0 and 2.
        if ((component->idleHooks_ & (1u << h)) == 0) hookLists_[h].push_back(component);
    }
}

void Scene::RemoveBehaviour(Component* component) {
    for (std::size_t h = 0; h < kComponentHookCount; ++h) {
        // Looks only in the lists that the idle bits say the component is in, which saves a linear
        // search in the others.
        if ((component->idleHooks_ & (1u << h)) != 0) continue;
        auto& list = hookLists_[h];
        auto it = std::find(list.begin(), list.end(), component);
        if (it != list.end()) {
            *it = nullptr;
            behavioursHaveHoles_ = true;
        }
    }
}

void Scene::DropIdle(ComponentHook hook, std::size_t index) {
    // Nulling instead of erasing keeps the indices of the other entries valid for a caller walking
    // the list.
    hookLists_[static_cast<std::size_t>(hook)][index] = nullptr;
    behavioursHaveHoles_ = true;
}

void Scene::CompactBehaviours() {
    if (!behavioursHaveHoles_) return;
    // Keeps the order of the remaining entries but shifts their indices, so it must not run while
    // a list is being walked.
    for (auto& list : hookLists_) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    behavioursHaveHoles_ = false;
}

namespace {
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    // Parents are stored before their children; FreeTree relies on this when it walks the result
    // backwards.
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void Scene::FreeTree(GameObject& root) {
    Transform& t = root.transform();
    auto& siblings = t.parent_ != nullptr ? t.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;

    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* object : tree) {
        for (auto& c : object->components_) {
            // Entries are nulled while the components still exist, so no dispatch list keeps a
            // pointer to freed memory.
            if (c.get() != object->transform_) RemoveBehaviour(c.get());
        }
    }
    // Free leaves first so no child outlives the pointer its parent holds.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* object = *it;
        object->transform_->children_.clear();
        auto owned =
            std::find_if(objects_.begin(), objects_.end(),
                         [object](const std::unique_ptr<GameObject>& p) { return p.get() == object; });
        if (owned != objects_.end()) {
            // Swapping with the last entry avoids shifting the vector, so objects_ does not keep
            // creation order.
            std::swap(*owned, objects_.back());
            objects_.pop_back();
        }
    }
}

void Scene::TakeTree(GameObject& root, Scene& from) {
    Transform& t = root.transform();
    auto& siblings = t.parent_ != nullptr ? t.parent_->children_ : from.roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;
    // The moved tree becomes the last root here, whatever its depth was in the other scene.
    roots_.push_back(&t);

    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* object : tree) {
        auto owned =
            std::find_if(from.objects_.begin(), from.objects_.end(),
                         [object](const std::unique_ptr<GameObject>& p) { return p.get() == object; });
        if (owned != from.objects_.end()) {
            // Ownership moves first, so the slot swapped to the back and popped is empty and no
            // object is freed.
            objects_.push_back(std::move(*owned));
            std::swap(*owned, from.objects_.back());
            from.objects_.pop_back();
        }
        object->scene_ = this;
        for (auto& c : object->components_) {
            if (c.get() == object->transform_) continue;
            // Runs no hooks; the component joins the end of this scene's lists, behind those
            // already there.
            from.RemoveBehaviour(c.get());
            AddBehaviour(c.get());
        }
    }
}

}  // namespace eng
