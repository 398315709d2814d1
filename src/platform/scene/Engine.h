#pragma once
// The engine's frame function and the home of the loaded scenes and the engine systems. The frame
// order and the system priorities are written once, in platform/base/EngineSystem.h; Frame follows it.
// The Engine belongs to a run context (eng::Runtime makes one; a test's own engine joins the current
// run while it has none); Engine::Current() is the current run's engine. An exception escaping a hook is
// logged with the component and object it came from and the frame goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/EngineSystem.h"
#include "platform/base/RunContext.h"
#include "platform/scene/Scene.h"

namespace eng {

// A scene being loaded: parsed in the background, built when activation is allowed.
class SceneLoadOperation {
public:
    // 0 while parsing, 0.9 once parsed and waiting for activation, 1 once the scene is live.
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& SceneName() const { return name_; }
    // While false the parsed scene waits at 0.9; setting it lets the end of the frame activate it.
    bool allowSceneActivation = true;

private:
    friend class Engine;
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
    bool parsed_ = false;
    std::function<void(Scene&)> build_;
    std::shared_ptr<void> worker_;
};

// Reads a scene by name: runs on a worker thread and must not touch live objects. Returns the builder
// that fills the new scene on the main thread, or sets `error` (file and field) and returns empty.
using SceneParser = std::function<std::function<void(Scene&)>(const std::string& name, std::string& error)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current run's engine (asserts there is one) or null.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // Systems are not owned; they must outlive their registration. Ordered by Priority().
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    // One frame of `unscaledDelta` seconds of wall time (cut to Time::MaximumDeltaTime).
    void Frame(float unscaledDelta);
    // The two halves of Frame: everything up to the end of the frame, then the systems' drawing (none
    // when headless). A windowed loop may simulate the next frame while the last one is still drawn.
    void Update(float unscaledDelta);
    void Render();
    void SetHeadless(bool headless) { headless_ = headless; }
    bool Headless() const { return headless_; }

    // A new, live, empty scene; it becomes the active scene when there is none.
    Scene& CreateScene(std::string name);
    Scene* ActiveScene() const { return active_; }
    void SetActiveScene(Scene& scene) {
        active_ = &scene;
        NoteScenesChanged();
    }
    // Changes whenever a scene is made, loaded, unloaded or made active, and is never the same value
    // in two engines: a watcher of something that lives as long as its scene looks it up again only
    // when this moves.
    std::uint64_t ScenesVersion() const { return scenesVersion_; }
    // Live scenes: the one for objects that survive scene changes first, then in load order.
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindScene(std::string_view name) const;
    // Destroys every object of the scene (hooks run) and forgets it.
    void UnloadScene(Scene& scene);

    // Moves a root object (with its subtree) into the scene that survives scene changes.
    void DontDestroyOnLoad(GameObject& object);
    Scene& PersistentScene();

    void SetSceneParser(SceneParser parser) { parser_ = std::move(parser); }
    // Starts loading; at activation the new scene replaces the active one (objects that survive scene
    // changes stay). Fails at once, with the reason in the operation, when no parser is set.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Loads and activates within this call (tests, start-up). Returns null and logs on failure.
    Scene* LoadScene(const std::string& name);

    // First live, active and enabled component of T in the loaded scenes (or any, with includeInactive),
    // in tree order scene by scene. Each scene keeps its components by type, so a search costs what it
    // finds rather than the scene's size.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& scene : scenes_) {
            for (Component* c : scene->ComponentsOfType<T>()) {
                if (c->IsAlive() && (includeInactive || IsFindable(*c))) return dynamic_cast<T*>(c);
            }
        }
        return nullptr;
    }
    static bool IsFindable(const Component& c) {
        return c.IsAlive() && c.Enabled() && c.gameObject().IsLiveAndActive();
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& scene : scenes_) {
            for (Component* c : scene->ComponentsOfType<T>()) {
                if (c->IsAlive() && (includeInactive || IsFindable(*c))) found.push_back(dynamic_cast<T*>(c));
            }
        }
        return found;
    }

    // Engine use (GameObject, Component): scheduling.
    void QueueStart(Component& component);
    void QueueDestroy(Object& object);
    void NotifyOwnerDestroyed(OwnerId id);

private:
    void Dispatch(ComponentHook hook);
    void RunPendingStarts();
    void FlushDestroys();
    void ActivateLoadedScenes();
    void Activate(SceneLoadOperation& op);
    void DestroyTreeNow(GameObject& root);
    void DestroyComponentNow(Component& component);
    void NoteScenesChanged();

    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] is the persistent scene once made
    Scene* persistent_ = nullptr;
    Scene* active_ = nullptr;
    std::vector<OwnerId> startQueue_;
    std::vector<OwnerId> destroyQueue_;
    std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
    SceneParser parser_;
    double accumulator_ = 0.0;
    bool headless_ = false;
    std::uint64_t scenesVersion_ = 0;
    // The run this engine belongs to: its frames write that run's clock and run with it current.
    std::weak_ptr<RunContext*> context_;
    bool belongsToRun_ = false;
    bool warnedNoRun_ = false;
    RunContext::SlotBinding<Engine> binding_;
};

// Shorthands for the current engine.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace eng
