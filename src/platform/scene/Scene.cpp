/*
 * Keeps the scene's objects in step with three views of them: the sibling lists that form the
 * tree, the dispatch list of each hook, and the component indexes by type used for searches.
 * CreateObject links, numbers, indexes and then places an object; FreeTree and TakeTree undo or
 * move the same entries. The views hold raw pointers while objects_ owns, so entries must leave
 * them before an object is freed. Tree order is a number per object that is recounted lazily, when
 * a search finds it out of date.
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
    for (auto& list : hookLists_) list.clear();
    DropTypeIndexes();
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
    // The order matters: numbering looks at the object's place among its siblings, so it needs the
    // links above, and indexing compares the number given here.
    NumberObject(*raw);
    IndexComponent(t);
    if (place) {
        Place(*raw);
    }
    return raw;
}

void Scene::MarkPlaced(GameObject& object) {
    object.placed_ = true;
    for (Transform* child : object.transform().Children()) MarkPlaced(child->gameObject());
}

// Does nothing until the scene itself is placed. The whole subtree is flagged before the first
// hook runs, so a hook that searches the tree finds objects further down already live.
void Scene::Place(GameObject& root) {
    if (!placed_) return;
    MarkPlaced(root);
    Transform* parent = root.transform().Parent();
    root.RefreshActiveInHierarchy(parent == nullptr || parent->gameObject().ActiveInHierarchy());
}

void Scene::PlaceAll() {
    if (!placed_) return;
    // A copy, since hooks may add roots. Those are placed by their own CreateObject call and need
    // no visit here.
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
        if (t->gameObject().IsAlive()) out.push_back(&t->gameObject());
    }
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* root : roots_) {
        if (!root->gameObject().IsAlive() || root->gameObject().Name() != head) continue;
        if (slash == std::string_view::npos) return &root->gameObject();
        // Roots may share a name, so a failed descent goes on to the next match: with two roots
        // "A" where only the second has a child "B", "A/B" still finds it.
        if (Transform* found = root->Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

// A set bit in idleHooks_ means the component does not take that hook: with bits 0 and 2 set it
// joins every list but those two.
void Scene::AddBehaviour(Component* component) {
    for (std::size_t h = 0; h < kComponentHookCount; ++h) {
        if ((component->idleHooks_ & (1u << h)) == 0) hookLists_[h].push_back(component);
    }
}

void Scene::RemoveBehaviour(Component* component) {
    for (std::size_t h = 0; h < kComponentHookCount; ++h) {
        // A set idle bit is taken to mean that the list holds no entry. Whoever sets the bit later
        // must also clear the entry through DropIdle, or the list would keep a pointer to a freed
        // component.
        if ((component->idleHooks_ & (1u << h)) != 0) continue;
        auto& list = hookLists_[h];
        auto it = std::find(list.begin(), list.end(), component);
        // The entry is nulled, not erased, so the positions of the others hold for a walk by
        // index.
        if (it != list.end()) {
            *it = nullptr;
            behavioursHaveHoles_ = true;
        }
    }
}

void Scene::DropIdle(ComponentHook hook, std::size_t index) {
    hookLists_[static_cast<std::size_t>(hook)][index] = nullptr;
    behavioursHaveHoles_ = true;
}

void Scene::CompactBehaviours() {
    if (!behavioursHaveHoles_) return;
    // One pass per list that keeps the joining order. Positions shift here, so no list may be in
    // the middle of a walk.
    for (auto& list : hookLists_) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    behavioursHaveHoles_ = false;
}

void Scene::NumberObject(GameObject& object) {
    if (!treeOrderValid_) return;
    // Last in tree order only when every node from it up to the root is the last of its siblings;
    // anything else shifts the objects after it, so the whole tree is counted at the next search.
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent_) {
        const auto& siblings = t->parent_ != nullptr ? t->parent_->children_ : roots_;
        if (siblings.empty() || siblings.back() != t) {
            treeOrderValid_ = false;
            return;
        }
    }
    // Numbers only need to rise in tree order. Freed objects leave gaps, which do no harm to
    // comparisons.
    object.treeOrder_ = nextTreeOrder_++;
}

void Scene::RenumberObjects() {
    nextTreeOrder_ = 0;
    // Pushing in reverse makes the first sibling pop first, which gives depth-first order. Roots A
    // (children B, C) and D start as the stack D, A; A gets 0, then B 1, C 2 and D 3.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().treeOrder_ = nextTreeOrder_++;
        stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
    }
    treeOrderValid_ = true;
    // The order of the members may have changed with the numbers, so each index sorts again at its
    // next search.
    for (TypeIndex& index : typeIndexes_) index.sorted = false;
}

// Components of one object share its number, so the order of adding breaks the tie. The result
// means something only while treeOrderValid_ holds.
bool Scene::TreeOrderLess(const Component* a, const Component* b) {
    const GameObject& oa = a->gameObject();
    const GameObject& ob = b->gameObject();
    if (oa.treeOrder_ != ob.treeOrder_) return oa.treeOrder_ < ob.treeOrder_;
    return a->addOrder_ < b->addOrder_;
}

Scene::ConcreteType& Scene::IndexesOf(const Component& component) {
    // typeid on the reference gives the dynamic type, so derived components get their own entry.
    ConcreteType& type = concreteTypes_[std::type_index(typeid(component))];
    // Type indexes made since this concrete type was last seen: the answer is the same for every
    // component of the type, so one is enough to ask.
    for (; type.checked < typeIndexes_.size(); ++type.checked) {
        if (typeIndexes_[type.checked].test(component))
            type.indexes.push_back(static_cast<std::uint32_t>(type.checked));
    }
    return type;
}

void Scene::IndexComponent(Component& component) {
    // With no index yet there is nothing to keep up; the first search collects its members from
    // objects_.
    if (typeIndexes_.empty()) return;
    for (const std::uint32_t i : IndexesOf(component).indexes) {
        TypeIndex& index = typeIndexes_[i];
        // Most components join at the end of the tree (a new object, a template's copy): the index stays
        // in order without a sort.
        if (index.sorted && treeOrderValid_ && !index.members.empty() &&
            !TreeOrderLess(index.members.back(), &component))
            index.sorted = false;
        index.members.push_back(&component);
    }
}

void Scene::UnindexComponent(Component& component) {
    if (typeIndexes_.empty()) return;
    for (const std::uint32_t i : IndexesOf(component).indexes) {
        auto& members = typeIndexes_[i].members;
        auto it = std::find(members.begin(), members.end(), &component);
        // Erasing keeps the remaining members in order, so sorted stays as it was.
        if (it != members.end()) members.erase(it);
    }
}

void Scene::DropTypeIndexes() {
    // All three go together: both maps store positions in typeIndexes_, which would be stale after
    // clearing it alone.
    typeIndexes_.clear();
    typeIndexOf_.clear();
    concreteTypes_.clear();
}

// The reference points into typeIndexes_, which may reallocate at the first search for another
// type, and the list changes as components join or leave. Copy it before running code that can do
// either.
const std::vector<Component*>& Scene::IndexedComponents(std::type_index type, TypeTest test) {
    auto [slot, made] = typeIndexOf_.try_emplace(type, static_cast<std::uint32_t>(typeIndexes_.size()));
    if (made) {
        TypeIndex index;
        index.test = test;
        index.sorted = false;
        for (const auto& object : objects_) {
            for (const auto& c : object->components_) {
                if (test(*c)) index.members.push_back(c.get());
            }
        }
        typeIndexes_.push_back(std::move(index));
    }
    TypeIndex& index = typeIndexes_[slot->second];
    // Recount before sorting, since the sort compares these numbers and the recount clears sorted.
    if (!treeOrderValid_) RenumberObjects();
    if (!index.sorted) {
        std::sort(index.members.begin(), index.members.end(), &TreeOrderLess);
        index.sorted = true;
    }
    return index.members;
}

namespace {
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void Scene::FreeTree(GameObject& root) {
    Transform& t = root.transform();
    auto& siblings = t.parent_ != nullptr ? t.parent_->children_ : roots_;
    // Taking a tree out leaves the relative order of the rest intact, so treeOrderValid_ need not
    // change.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;

    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* object : tree) {
        for (auto& c : object->components_) {
            // The Transform was never given to AddBehaviour, so it has no dispatch entry to
            // remove.
            if (c.get() != object->transform_) RemoveBehaviour(c.get());
            UnindexComponent(*c);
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
            // The order of objects_ carries no meaning, so swapping with the last avoids shifting
            // the rest.
            std::swap(*owned, objects_.back());
            objects_.pop_back();
        }
    }
}

// Moves a tree here as the last root, without running hooks or touching its placed and active
// flags.
void Scene::TakeTree(GameObject& root, Scene& from) {
    Transform& t = root.transform();
    auto& siblings = t.parent_ != nullptr ? t.parent_->children_ : from.roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    t.parent_ = nullptr;
    roots_.push_back(&t);
    treeOrderValid_ = false;

    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* object : tree) {
        auto owned =
            std::find_if(from.objects_.begin(), from.objects_.end(),
                         [object](const std::unique_ptr<GameObject>& p) { return p.get() == object; });
        if (owned != from.objects_.end()) {
            objects_.push_back(std::move(*owned));
            // The move left a null pointer in this slot; the swap brings it to the end, where it
            // is popped.
            std::swap(*owned, from.objects_.back());
            from.objects_.pop_back();
        }
        object->scene_ = this;
        for (auto& c : object->components_) {
            from.UnindexComponent(*c);
            IndexComponent(*c);
            if (c.get() == object->transform_) continue;
            from.RemoveBehaviour(c.get());
            // Joins the end of each dispatch list, so moved components run after those already
            // here.
            AddBehaviour(c.get());
        }
    }
}

}  // namespace eng
