#pragma once
// One run of the engine: the app's, a test's or a benchmark's. The Runtime is the composition root: it
// owns the Engine and the systems of the run (routines, tweens, physics, input, UI input and, when a
// renderer is given, rendering), the asset database, the save store, the random source and the
// developer flags, and it is the run context every "current" accessor reads through. Every run is made
// by the same builder (Runtime::Options), so the windowed run, the headless run, the tests and the
// benchmarks start the same way.
//
// Made last, destroyed first: the newest Runtime is current; when it ends the one made before it is
// current again (if it still lives). Runtimes may end in any order; none is left pointing at another.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/async/RoutineScheduler.h"
#include "platform/base/RunContext.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIInput.h"

namespace eng {

class AudioSystem;
class RenderSystem;
class Renderer;

class Runtime final : public RunContext {
public:
    struct Options {
        // Which systems the run has. A test that builds its own systems turns them off (or uses Bare()).
        bool engine = true;
        bool routines = true;
        bool tweens = true;
        bool physics = true;
        bool input = true;
        bool uiInput = true;
        bool audio = true;  // the mixer's state; its device opens only when a windowed run asks
        // Frames skip rendering. Without a renderer a run is headless whatever this says.
        bool headless = true;
        // Windowed runs: the renderer the run draws with (not owned; it must outlive the Runtime).
        Renderer* renderer = nullptr;
        // The screen in device-independent units: the UI and the input state both use it. None: the
        // UI's reference size and no input screen (bare runs).
        std::optional<glm::vec2> screenSize = glm::vec2(540.0f, 960.0f);
        // The designer data folder; empty: the run has no asset database.
        std::filesystem::path assets;
        // The save store; null: an in-memory store for this run only.
        std::unique_ptr<KeyValueStore> store;
        // The random source's seed. Tests and benchmarks replay the same draws by default; the app passes
        // the seed it chose (and logged). None: seeded from the clock on first use.
        std::optional<std::uint64_t> seed = 1;
        // Developer keys and tools (--dev).
        bool developer = false;

        // Everything a headless run has (the default).
        static Options Headless() { return Options{}; }
        // Only the run context, for tests and benchmarks that put their own systems in.
        static Options Bare();
    };

    explicit Runtime(Options options = Options::Headless());
    ~Runtime() override;

    // The current Runtime, or null when the current run context is not one.
    static Runtime* Current();

    Engine& engine() const;
    RoutineScheduler* routines() const { return routines_.get(); }
    TweenSystem* tweens() const { return tweens_.get(); }
    PhysicsSystem* physics() const { return physics_.get(); }
    InputSystem* input() const { return input_.get(); }
    UIInput* uiInput() const { return ui_.get(); }
    RenderSystem* render() const { return render_.get(); }
    AudioSystem* audio() const { return audio_.get(); }
    AssetDatabase* assets() const { return assets_.get(); }
    KeyValueStore& store() const;
    bool Developer() const { return developer_; }
    // Tests compare a developer run and a normal one on the same scene.
    void SetDeveloper(bool on) { developer_ = on; }

    // A window or bot event for the next frame: the UI sees it first, then the input system.
    void Feed(const InputEvent& event);
    // The screen changed size (a window resize): the UI and the input state follow it.
    void SetScreenSize(glm::vec2 size);
    glm::vec2 ScreenSize() const;

private:
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<UIInput> ui_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Engine> engine_;
    bool developer_ = false;
};

}  // namespace eng
