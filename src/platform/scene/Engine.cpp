#include "platform/scene/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <future>

#include "platform/base/Log.h"
#include "platform/base/Worker.h"
#include "platform/time/Time.h"

namespace eng {
namespace {

// A scene parse running on a worker thread.
struct SceneParseWork {
    // A future from std::async waits for its worker when destroyed, so dropping an unfinished load
    // blocks until the parse returns.
    std::future<std::pair<std::function<void(Scene&)>, std::string>> future;
};

// The exception pointer is null when something not derived from std::exception was thrown.
void ReportHookFailure(const char* hook, Component& c, const std::exception* e) {
    std::string line =
        std::string(hook) + " of " + (c.TypeName().empty() ? std::string("a component") : c.TypeName()) +
        " on '" + c.gameObject().Name() + "' failed: " + (e != nullptr ? e->what() : "unknown exception");
    Debug::LogError(line);
}

template <class F>
void Guarded(const char* hook, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportHookFailure(hook, c, &e);
    } catch (...) {
        ReportHookFailure(hook, c, nullptr);
    }
}

// Lists a parent before its children, depth first, which is also the order in which DestroyTreeNow
// runs the hooks.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectTree(child->gameObject(), out);
}

// Shared by every engine of the process, so a version seen in one engine never names a state of another.
std::atomic<std::uint64_t> g_scenesVersion{0};

}  // namespace

void Engine::NoteScenesChanged() {
    scenesVersion_ = ++g_scenesVersion;
}

Engine::Engine() : binding_(&RunContext::Systems::engine, this) {
    // The weak context_ looks expired both when there never was a run and when the run has ended;
    // belongsToRun_ tells the two apart.
    if (RunContext* context = RunContext::Current()) {
        context_ = context->Liveness();
        belongsToRun_ = true;
    }
    Time::Reset();
}

Engine::~Engine() {
    RunContext::Scope scope(context_);
    // Scenes go in reverse load order with their hooks, while the systems can still be told.
    while (!scenes_.empty()) {
        // The persistent scene sits at index 0, so it is unloaded last.
        Scene* last = scenes_.back().get();
        UnloadScene(*last);
    }
}

Engine& Engine::Current() {
    Engine* engine = CurrentOrNull();
    assert(engine != nullptr && "no engine is running");
    return *engine;
}
Engine* Engine::CurrentOrNull() {
    RunContext* context = RunContext::Current();
    return context != nullptr ? context->systems.engine : nullptr;
}

void Engine::AddSystem(EngineSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) != systems_.end()) return;
    // upper_bound places a newcomer after systems of equal priority: adding a 20 to 10, 20, 30
    // puts it between the old 20 and the 30, so ties run in registration order.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), system.Priority(),
                               [](int priority, const EngineSystem* s) { return priority < s->Priority(); });
    systems_.insert(at, &system);
}

void Engine::RemoveSystem(EngineSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

Scene& Engine::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& scene = *scenes_.back();
    scene.engine_ = this;
    scene.placed_ = true;
    if (active_ == nullptr) active_ = &scene;
    NoteScenesChanged();
    return scene;
}

Scene& Engine::PersistentScene() {
    if (persistent_ == nullptr) {
        scenes_.insert(scenes_.begin(), std::make_unique<Scene>("DontDestroyOnLoad"));
        persistent_ = scenes_.front().get();
        persistent_->engine_ = this;
        persistent_->placed_ = true;
        NoteScenesChanged();
    }
    return *persistent_;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size());
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

Scene* Engine::FindScene(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (s.get() != persistent_ && s->Name() == name) return s.get();
    }
    return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Asking for a child moves its whole tree, since the request is passed on to the root.
    GameObject* root = &object.transform().Root().gameObject();
    Scene& target = PersistentScene();
    if (&root->scene() == &target) return;
    target.TakeTree(*root, root->scene());
}

void Engine::UnloadScene(Scene& scene) {
    scene.DropTypeIndexes();
    while (!scene.roots_.empty()) {
        GameObject& root = scene.roots_.front()->gameObject();
        if (root.IsAlive()) root.MarkDestroyedTree();
        DestroyTreeNow(root);
    }
    scene.CompactBehaviours();
    if (active_ == &scene) active_ = nullptr;
    if (persistent_ == &scene) persistent_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it != scenes_.end()) scenes_.erase(it);
    if (active_ == nullptr) {
        for (const auto& s : scenes_) {
            if (s.get() != persistent_) {
                active_ = s.get();
                break;
            }
        }
    }
    NoteScenesChanged();
}

void Engine::QueueStart(Component& component) {
    // Switching a component off and on before its Start still leaves one entry in the queue.
    if (component.startQueued_) return;
    component.startQueued_ = true;
    startQueue_.push_back(component.Id());
}

void Engine::QueueDestroy(Object& object) {
    destroyQueue_.push_back(object.Id());
}

// Tells each system that an owner is going, so that what it has bound to that id can end.
void Engine::NotifyOwnerDestroyed(OwnerId id) {
    for (EngineSystem* s : systems_) s->OnOwnerDestroyed(id);
}

void Engine::RunPendingStarts() {
    while (!startQueue_.empty()) {
        std::vector<OwnerId> pending;
        // The swap leaves startQueue_ free to take entries from the Start hooks while this batch
        // is being walked.
        pending.swap(startQueue_);
        for (OwnerId id : pending) {
            auto* c = static_cast<Component*>(Object::Resolve(id));
            if (c == nullptr) continue;
            // Cleared before the checks, so a component that was disabled before its Start can be
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enableCalled_) continue;
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            Guarded("Start", *c, [c] { c->Start(); });
        }
        // Objects made inside Start start at this same pass, before any update sees them.
    }
}

void Engine::Dispatch(ComponentHook hook) {
    const std::vector<Scene*> scenes = LoadedScenes();
    // The same bit that the base hooks in Component set: Update has index 1, so its mask is 2.
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(hook));
    for (Scene* scene : scenes) {
        auto& list = scene->hookLists_[static_cast<std::size_t>(hook)];
        // Components joining during the dispatch wait for the next one.
        const std::size_t count = list.size();
        // Goes by index because a hook that adds a component can make the list reallocate, which
        // would break iterators.
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            // Checked at the moment of the call, so a component disabled by an earlier hook in
            // this pass is skipped, and one whose Start has not run yet waits.
            if (c == nullptr || !c->enableCalled_ || !c->started_ || !c->IsAlive()) continue;
            switch (hook) {
                case ComponentHook::FixedUpdate:
                    Guarded("FixedUpdate", *c, [c] { c->FixedUpdate(); });
                    break;
                case ComponentHook::Update:
                    Guarded("Update", *c, [c] { c->Update(); });
                    break;
                case ComponentHook::LateUpdate:
                    Guarded("LateUpdate", *c, [c] { c->LateUpdate(); });
                    break;
            }
            // The base hook marks a component that has nothing to do here; it is not called again.
            if ((c->idleHooks_ & bit) != 0 && i < list.size() && list[i] == c) scene->DropIdle(hook, i);
        }
    }
}

void Engine::Frame(float unscaledDelta) {
    Update(unscaledDelta);
    Render();
}

void Engine::Update(float unscaledDelta) {
    // The frame runs in this engine's own run, even when another run was made current since.
    RunContext::Scope scope(context_);
    RunContext* run = RunContext::Current();
    // An engine made outside any run, or one that outlived its run, has no clock of its own to drive;
    // it never drives another run's.
    if (run == nullptr || (belongsToRun_ && context_.expired())) {
        if (!warnedNoRun_) Debug::LogError("Engine: a frame was asked of an engine that has no run; skipped");
        warnedNoRun_ = true;
        return;
    }
    ClockState& clock = run->clock;

    // Negative time counts as zero. The upper cut keeps a long stall from being paid back in a
    // great many fixed steps.
    unscaledDelta = std::clamp(unscaledDelta, 0.0f, Time::MaximumDeltaTime);
    const float scale = Time::TimeScale();
    FrameTime& t = clock.current;
    t.timeScale = scale;
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = unscaledDelta * scale;
    t.unscaledTime += unscaledDelta;
    t.time += static_cast<double>(t.deltaTime);
    ++t.frameCount;
    // A copy, because the fixed steps below overwrite the deltas in the clock.
    const FrameTime frame = t;

    // 1. Input.
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->OnInput(frame);

    // 2. Physics steps.
    RunPendingStarts();
    const double step = static_cast<double>(Time::FixedDeltaTime);
    accumulator_ += static_cast<double>(frame.deltaTime);
    // With a step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over. The small
    // tolerance keeps rounding from pushing a step that is due into the next frame.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        FrameTime fixed = frame;
        fixed.deltaTime = Time::FixedDeltaTime;
        // The wall time one step stands for: at scale 0.5, a step of 0.02 s covers 0.04 s. The
        // test avoids dividing by zero.
        fixed.unscaledDeltaTime = scale > 0.0f ? Time::FixedDeltaTime / scale : 0.0f;
        // While the steps run, the clock shows the fixed deltas; the frame's own values are put
        // back after the loop.
        t.deltaTime = fixed.deltaTime;
        t.unscaledDeltaTime = fixed.unscaledDeltaTime;
        clock.inFixedStep = true;
        Dispatch(ComponentHook::FixedUpdate);
        // Walking a copy lets a system add or remove systems during the call. One removed midway
        // is still called in this pass, so it must stay alive until the pass ends.
        for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->OnFixedStep(fixed);
        for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->OnPhysicsStep(fixed);
        clock.inFixedStep = false;
        // Components enabled during this step get their Start before the next step can reach them.
        RunPendingStarts();
    }
    // The tolerance can let a step run slightly early and leave a tiny negative rest.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    t.deltaTime = frame.deltaTime;
    t.unscaledDeltaTime = frame.unscaledDeltaTime;

    // 3. Frame updates.
    RunPendingStarts();
    Dispatch(ComponentHook::Update);
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->OnFrame(frame);

    // 4. Late updates.
    Dispatch(ComponentHook::LateUpdate);
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->OnLateFrame(frame);

    // 5. End of frame.
    FlushDestroys();
    ActivateLoadedScenes();
    // Activation runs the hooks of the old and the new scene; what they destroy goes now, not a
    // frame later.
    FlushDestroys();
    for (const auto& scene : scenes_) scene->CompactBehaviours();
}

// Uses the same test for a usable run as Update, but skips without a log line.
void Engine::Render() {
    if (headless_) return;
    RunContext::Scope scope(context_);
    RunContext* run = RunContext::Current();
    if (run == nullptr || (belongsToRun_ && context_.expired())) return;
    const FrameTime frame = run->clock.current;
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->OnRender(frame);
}

void Engine::DestroyComponentNow(Component& component) {
    GameObject& object = component.gameObject();
    NotifyOwnerDestroyed(component.Id());
    if (component.enableCalled_) {
        component.enableCalled_ = false;
        Guarded("OnDisable", component, [&] { component.OnDisable(); });
    }
    if (component.awoken_) Guarded("OnDestroy", component, [&] { component.OnDestroy(); });
    object.scene().RemoveBehaviour(&component);
    object.scene().UnindexComponent(component);
    auto& list = object.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

// Works in passes over the whole tree: notices, then OnDisable, then OnDestroy, and memory last. A
// hook can therefore still reach any other object of the tree, and no OnDestroy runs before the
// OnDisable pass is finished.
void Engine::DestroyTreeNow(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Routines, tweens and bodies bound to anything in the tree end first, silently.
    for (GameObject* object : tree) {
        for (auto& c : object->components_) NotifyOwnerDestroyed(c->Id());
        NotifyOwnerDestroyed(object->Id());
    }
    for (GameObject* object : tree) {
        object->activeInHierarchy_ = false;
        const std::size_t count = object->components_.size();
        // Slot 0 gets no hooks, here or in the pass below, although its id was announced above.
        for (std::size_t i = 1; i < count; ++i) {
            Component& c = *object->components_[i];
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                Guarded("OnDisable", c, [&] { c.OnDisable(); });
            }
        }
    }
    for (GameObject* object : tree) {
        const std::size_t count = object->components_.size();
        for (std::size_t i = 1; i < count; ++i) {
            Component& c = *object->components_[i];
            if (c.awoken_) Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
        }
    }
    root.scene().FreeTree(root);
}

void Engine::FlushDestroys() {
    // Destroy hooks may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty()) {
        // Hooks that destroy more objects append to the emptied member queue, and the outer loop
        // picks those up next.
        std::vector<OwnerId> queue;
        queue.swap(destroyQueue_);
        for (OwnerId id : queue) {
            Object* object = Object::ResolveUnfreed(id);
            if (object == nullptr) continue;  // freed with an ancestor already
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                DestroyTreeNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                DestroyComponentNow(*c);
            }
        }
    }
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = name;
    if (!parser_) {
        op->error_ = "no scene source is set up, so scene '" + name + "' cannot be loaded";
        op->done_ = true;
        Debug::LogError(op->error_);
        return op;
    }
    // Parsing runs on a worker; the result is collected at the end of this frame at the latest, so a
    // run is the same run whatever the worker's speed.
    auto work = std::make_shared<SceneParseWork>();
    SceneParser parser = parser_;
    work->future = RunOnWorker([parser, name] {
        std::string error;
        std::function<void(Scene&)> build = parser(name, error);
        if (!build && error.empty()) error = "scene '" + name + "' could not be read";
        return std::make_pair(std::move(build), std::move(error));
    });
    op->worker_ = work;
    loads_.push_back(op);
    return op;
}

Scene* Engine::LoadScene(const std::string& name) {
    auto op = LoadSceneAsync(name);
    // Already done at this point means that no parser is set.
    if (op->IsDone()) return nullptr;
    op->allowSceneActivation = true;
    // Goes through the whole list of pending loads, waiting for their parses. This load was added
    // last, so its scene ends up active unless a hook picks another.
    ActivateLoadedScenes();
    FlushDestroys();
    if (op->Failed()) return nullptr;
    return active_;
}

void Engine::ActivateLoadedScenes() {
    // Only the loads asked for before this pass: a load requested by a scene activated here (the boot
    // scene asking for the first level) waits for the next end of frame, so the scene that asked for it
    // gets its first frame (and, as its load is held back until then, is drawn on it).
    const std::vector<std::shared_ptr<SceneLoadOperation>> pending = loads_;
    for (const std::shared_ptr<SceneLoadOperation>& keep : pending) {
        SceneLoadOperation& op = *keep;
        // The reference points into the local copy, so the operation outlives its removal from
        // loads_.
        const auto drop = [this, &keep] { loads_.erase(std::find(loads_.begin(), loads_.end(), keep)); };
        if (!op.parsed_) {
            auto* work = static_cast<SceneParseWork*>(op.worker_.get());
            // Waits until the worker is finished; an exception thrown by the parser comes out
            // here.
            auto [build, error] = work->future.get();
            op.worker_.reset();
            op.parsed_ = true;
            if (!error.empty()) {
                op.error_ = error;
                op.done_ = true;
                Debug::LogError("Loading scene '" + op.name_ + "' failed: " + error);
                drop();
                continue;
            }
            op.build_ = std::move(build);
            op.progress_ = 0.9f;
        }
        // A load held back stays in loads_ with parsed_ set, so later passes come straight to this
        // test.
        if (op.allowSceneActivation) {
            // Removed first, so a creation hook that calls LoadScene, and thereby enters this
            // function again, cannot activate the same load twice.
            drop();
            Activate(op);
        }
    }
}

void Engine::Activate(SceneLoadOperation& op) {
    // The new scene replaces the active one; objects that survive scene changes stay.
    if (active_ != nullptr && active_ != persistent_) UnloadScene(*active_);
    scenes_.push_back(std::make_unique<Scene>(op.name_));
    Scene& scene = *scenes_.back();
    scene.engine_ = this;
    active_ = &scene;
    op.build_(scene);
    op.build_ = nullptr;
    // Every creation hook of the scene runs before any start logic.
    scene.placed_ = true;
    scene.PlaceAll();
    op.progress_ = 1.0f;
    op.done_ = true;
    NoteScenesChanged();
}

}  // namespace eng
