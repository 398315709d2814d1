#include "persistence/CrossScene.h"

#include "persistence/SceneLoading.h"
#include "platform/async/RoutineScheduler.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TransformTweens.h"

namespace brawl {
namespace {

// Clears the loading flag however the load ends (finished, failed, or its routine torn down), so a
// failed change can never block every later one.
struct LoadingFlag {
    LoadingFlag() { CrossScene::isLoadingNow = true; }
    ~LoadingFlag() { CrossScene::isLoadingNow = false; }
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;
};

eng::Co LoadRoutine(std::string sceneName, bool showPepe) {
    LoadingFlag flag;
    std::shared_ptr<eng::SceneLoadOperation> op = eng::Engine::Current().LoadSceneAsync(sceneName);
    op->allowSceneActivation = false;
    eng::Tweens::KillAll(false);

    bool shown = false;
    if (showPepe) {
        SceneLoading* screen = SceneLoading::TryInstance();
        if (screen == nullptr) {
            eng::Debug::LogError("LoadScene '" + sceneName +
                                 "': no loading screen in the scene; loading without it");
        } else {
            screen->Show();
            shown = true;
            eng::Ref<SceneLoading> ref(screen);
            // A screen destroyed meanwhile cannot fill up: stop waiting for it.
            auto full = [ref] { return !ref || ref->IsFull; };
            co_await eng::Wait::Until(full);
        }
    }

    auto ready = [op] { return op->Progress() >= 0.9f || op->Failed(); };
    co_await eng::Wait::Until(ready);
    if (!op->Failed()) {
        op->allowSceneActivation = true;
        auto done = [op] { return op->IsDone(); };
        co_await eng::Wait::Until(done);
    }
    if (op->Failed()) {
        eng::Debug::LogError("LoadScene '" + sceneName + "' failed; staying in the current scene");
    } else {
        eng::Tweens::KillAll(false);
    }
    CrossScene::isLoadingNow = false;
    if (shown) {
        if (SceneLoading* screen = SceneLoading::TryInstance()) screen->Hide();
    }
}

}  // namespace

CrossScene& CrossScene::Instance() {
    eng::RunContext* run = eng::RunContext::Current();
    assert(run != nullptr && "scenes are changed outside any run");
    return run->State<CrossScene>();
}

void CrossScene::LoadScene(const std::string& sceneName, std::shared_ptr<SceneDataBase> data, bool showPepe) {
    if (isLoadingNow) return;
    eng::RoutineScheduler* routines = eng::RoutineScheduler::Current();
    if (routines == nullptr) {
        eng::Debug::LogError("LoadScene '" + sceneName + "': no routine scheduler runs; request dropped");
        return;
    }
    CurrentData = std::move(data);
    // The load belongs to the run, not to a scene object: the scene that asked for it is about to go.
    routines->Start(0, LoadRoutine(sceneName, showPepe));
}

}  // namespace brawl
