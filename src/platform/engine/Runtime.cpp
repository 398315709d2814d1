#include "platform/engine/Runtime.h"

#include "platform/base/Log.h"

#include <cassert>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/async/RoutineScheduler.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"

namespace eng {

Runtime::Options Runtime::Options::Bare() {
    Options o;
    o.engine = o.routines = o.tweens = o.physics = o.input = o.uiInput = o.audio = false;
    o.screenSize.reset();
    return o;
}

Runtime::Runtime(Options options) : developer_(options.developer) {
    // The base constructor made this run current: everything below joins it.
    if (options.seed) Random::Seed(*options.seed);
    if (options.store) KeyValueStore::InstallCurrent(std::move(options.store));
    if (!options.assets.empty()) {
        assets_ = std::make_unique<AssetDatabase>(options.assets);
        systems.assets = assets_.get();
    }
    if (options.routines) systems.routines = (routines_ = std::make_unique<RoutineScheduler>()).get();
    if (options.tweens) systems.tweens = (tweens_ = std::make_unique<TweenSystem>()).get();
    if (options.physics) systems.physics = (physics_ = std::make_unique<PhysicsSystem>()).get();
    if (options.input) systems.input = (input_ = std::make_unique<InputSystem>()).get();
    if (options.uiInput) systems.ui = (ui_ = std::make_unique<UIInput>()).get();
    if (options.audio) systems.audio = (audio_ = std::make_unique<AudioSystem>()).get();
    if (options.renderer != nullptr)
        systems.render = (render_ = std::make_unique<RenderSystem>(*options.renderer)).get();
    if (options.engine) {
        engine_ = std::make_unique<Engine>();
        systems.engine = engine_.get();
        engine_->SetHeadless(options.headless || render_ == nullptr);
        for (EngineSystem* s :
             std::initializer_list<EngineSystem*>{routines_.get(), tweens_.get(), physics_.get(),
                                                  input_.get(), ui_.get(), audio_.get(), render_.get()}) {
            if (s != nullptr) engine_->AddSystem(*s);
        }
        if (assets_) SceneFiles::Connect(*engine_, *assets_);
    }
    if (options.screenSize) SetScreenSize(*options.screenSize);
}

Runtime::~Runtime() {
    // Tear down inside this run, even when another run was made current since: the scenes' last hooks
    // must reach this run's systems, never another's.
    Scope scope(Liveness());
    // The engine goes first: unloading its scenes still tells the systems.
    engine_.reset();
    systems.engine = nullptr;
    render_.reset();
    systems.render = nullptr;
    audio_.reset();
    systems.audio = nullptr;
    ui_.reset();
    systems.ui = nullptr;
    input_.reset();
    systems.input = nullptr;
    physics_.reset();
    systems.physics = nullptr;
    tweens_.reset();
    systems.tweens = nullptr;
    routines_.reset();
    systems.routines = nullptr;
    // Writes held back (another program had the save locked) go to disk now, while the log still
    // records the outcome; a save that cannot be written at all has said so already.
    if (systems.store != nullptr && !systems.store->Flush() && systems.store->SaveProblem().empty())
        Debug::LogError("save store: some values were not saved");
    ClearStates();  // the save store and every module's and the game's per-run state
    systems.store = nullptr;
    assets_.reset();
    systems.assets = nullptr;
}

Runtime* Runtime::Current() {
    return dynamic_cast<Runtime*>(RunContext::Current());
}

Engine& Runtime::engine() const {
    assert(engine_ != nullptr && "this run was built without an engine");
    return *engine_;
}

KeyValueStore& Runtime::store() const {
    Scope scope(Liveness());
    return KeyValueStore::Current();
}

glm::vec2 Runtime::ScreenSize() const {
    Scope scope(Liveness());
    return Canvas::ScreenSize();
}

void Runtime::Feed(const InputEvent& event) {
    if (ui_) ui_->Feed(event);
    if (input_) input_->Queue(event);
}

void Runtime::SetScreenSize(glm::vec2 size) {
    Scope scope(Liveness());
    Canvas::SetScreenSize(size);
    if (input_) input_->MutableState().SetScreenSize(size);
}

}  // namespace eng
