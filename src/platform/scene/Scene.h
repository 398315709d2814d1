#pragma once
// One loaded scene: it owns its objects (roots in sibling order, children through their transforms)
// and keeps the list of components the engine dispatches hooks to.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameObject.h"

namespace eng {

class Engine;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // Placed scenes are live: their active objects have run their creation hooks and get updates.
    bool IsPlaced() const { return placed_; }

    // A new object under `parent` (null: a new root, last in order). With place = false the object is
    // built but not yet live (no hooks run) until Place is called on it or its root; builders use this
    // to fill a whole tree before any creation hook sees it.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool place = true);
    // Makes a built tree live: creation and enable hooks of its active objects, in tree order.
    void Place(GameObject& root);
    // Places every root at once: all are live before the first creation hook runs.
    void PlaceAll();

    const std::vector<Transform*>& Roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // First root-level object (or descendant by "Root/Child" path) with that name.
    GameObject* Find(std::string_view path) const;

    // Components of type T in this scene in tree order.
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive) const {
        for (Transform* root : roots_) root->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }

    // Components of this scene that are a T (derived types included), destroyed ones too until they
    // are freed, in tree order: what FindComponents<T>(out, true) would walk to, without the walk.
    // Kept as components join and leave, so a search costs what it finds, not the scene's size.
    template <class T>
    const std::vector<Component*>& ComponentsOfType() {
        return IndexedComponents(std::type_index(typeid(T)), &IsA<T>);
    }

    // The engine of this scene (a scene made outside an engine: the current run's).
    Engine& OwningEngine() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;

    using TypeTest = bool (*)(const Component&);
    template <class T>
    static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    // The index of the components of one searched type, made at the first search for it.
    struct TypeIndex {
        TypeTest test = nullptr;
        std::vector<Component*> members;
        bool sorted = true;  // members are in tree order
    };
    // Which type indexes the components of one concrete type belong to (the first `checked` known).
    struct ConcreteType {
        std::vector<std::uint32_t> indexes;
        std::size_t checked = 0;
    };
    const std::vector<Component*>& IndexedComponents(std::type_index type, TypeTest test);
    ConcreteType& IndexesOf(const Component& component);
    void IndexComponent(Component& component);
    void UnindexComponent(Component& component);
    // Forgets every type index (they are made again at the next search), so a scene being emptied does
    // not pay one index removal per component.
    void DropTypeIndexes();
    // Tree order as one number per object: kept as objects are added at the end of the tree, counted
    // again after anything else moves.
    void NumberObject(GameObject& object);
    void RenumberObjects();
    static bool TreeOrderLess(const Component* a, const Component* b);

    static void MarkPlaced(GameObject& object);
    void AddBehaviour(Component* component);
    void RemoveBehaviour(Component* component);
    void CompactBehaviours();
    // A component found idle in a hook leaves that list (at the next compaction).
    void DropIdle(ComponentHook hook, std::size_t index);
    // Frees an object tree that has already had its hooks run; detaches it first.
    void FreeTree(GameObject& root);
    void TakeTree(GameObject& root, Scene& from);

    std::string name_;
    Engine* engine_ = nullptr;  // the engine that holds the scene; it schedules the scene's objects
    bool placed_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    // One dispatch list per hook, in the order components joined; freed or idle entries are null until
    // compacted.
    std::array<std::vector<Component*>, kComponentHookCount> hookLists_;
    bool behavioursHaveHoles_ = false;

    std::vector<TypeIndex> typeIndexes_;
    std::unordered_map<std::type_index, std::uint32_t> typeIndexOf_;  // searched type -> typeIndexes_
    std::unordered_map<std::type_index, ConcreteType> concreteTypes_;
    bool treeOrderValid_ = true;
    std::uint64_t nextTreeOrder_ = 0;
};

}  // namespace eng
