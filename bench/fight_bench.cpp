// The fight, headless, on the shipped "Main" scene:
//   BM_FightFrame      the cost of one frame of a busy fight (the hero, the boss, bodies in flight
//                      across the arena, 40 pieces of scenery, favor mode on), against one step of a
//                      bare Bullet world holding as many boxes on a ground, stepped between the fight's
//                      frames in the same run (counter "vs_bare_bullet" is the ratio);
//   BM_CrateSweep      the engine's frame on level 0 with 10, 40, 160 and 640 crates stacked in the
//                      arena, against bare Bullet stepping the same colliders (every body, static and
//                      loose, and the controllers as kinematic capsules, copied out of the level's world
//                      as it stands): "vs_bare_bullet" should stay flat as the crates grow;
//   BM_BotPlayedLevel  one whole level played by the bot from the start window to its end, as fast as
//                      the machine goes: counter "x_realtime" is simulated seconds per wall second
//                      (the goal is at least 1,000), "won" is 1 for a win, "frames" the level's length;
//                      from the fight's start on, each frame (engine, bot and report) is timed against
//                      a step of bare Bullet holding the same colliders, its capsule following the hero
//                      ("vs_bare_bullet").
// Boss bullets: until the boss's own bullets (Bullet) fly, the frame benchmark keeps pieces of scenery
// flung across the arena, which cost the physics the same as bullets in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "../app/Autoplay.h"
#include "../app/GameRun.h"
#include "../app/RunReport.h"
#include "gameplay/GameRoot.h"
#include "levelobjects/InteractableObject.h"
#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BulletBaseline.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIInput.h"
#include "player/Player.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = eng::Time::FixedDeltaTime;
const glm::vec2 kScreen{540.0f, 960.0f};

// One headless game, built the way the headless runner builds it (GameRun), without the ad network and
// the event log the runner adds: the fight is what is measured.
struct Game {
    brawl::GameRun run{Options()};
    eng::Runtime& runtime = run.runtime();
    eng::AssetDatabase* db = runtime.assets();
    eng::InputSystem& input = *runtime.input();
    eng::UIInput& ui = *runtime.uiInput();
    eng::Engine& engine = runtime.engine();
    brawl::Autoplay bot;

    static brawl::GameRun::Options Options() {
        eng::Debug::SetEchoToStderr(false);
        brawl::GameRun::Options o;
        o.runtime = eng::Runtime::Options::Headless();
        o.runtime.assets = BRAWL_SOURCE_ASSETS;
        o.runtime.store = eng::SqliteKeyValueStore::OpenInMemory("bench");
        o.runtime.screenSize = kScreen;
        o.runtime.seed = 1;
        o.services = false;
        return o;
    }
    Game() {
        brawl::CrossScene::Instance().CurrentData = nullptr;
        brawl::CrossScene::isLoadingNow = false;
    }
    ~Game() { eng::Debug::SetEchoToStderr(true); }
    bool StartLevel(int level) {
        auto data = std::make_shared<brawl::MainSceneData>();
        data->CurrentLevel = level;
        data->ExitToMenuOnTheEnd = false;
        brawl::CrossScene::Instance().CurrentData = data;
        return engine.LoadScene("Main") != nullptr;
    }
    void BotFrame() {
        for (const eng::InputEvent& e : bot.Decide(kScreen, kFrame)) {
            ui.Feed(e);
            input.Queue(e);
        }
        engine.Frame(kFrame);
    }
};

// Scenery until the level holds 40 pieces, strewn over the arena.
void FillScenery(Game& game, int wanted) {
    auto crate = game.db->Load<eng::Template>("templates/props/Crate");
    int have = static_cast<int>(eng::FindObjectsOfType<brawl::InteractableObject>().size());
    for (int i = have; i < wanted && crate; ++i) {
        const float angle = static_cast<float>(i) * 2.39996f;  // golden-angle spiral
        const float radius = 1.5f + 0.9f * std::sqrt(static_cast<float>(i));
        eng::Instantiate(*crate, {radius * std::sin(angle), 0.5f, radius * std::cos(angle)},
                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Keeps `count` pieces of scenery in flight across the arena, as the boss's bullets would be.
void KeepBodiesFlying(int frame, int count) {
    if (frame % 40 != 0) return;
    int flung = 0;
    for (brawl::InteractableObject* object : eng::FindObjectsOfType<brawl::InteractableObject>()) {
        if (flung == count || !object->rigidbody) break;
        const float side = (flung % 2 == 0) ? 1.0f : -1.0f;
        object->rigidbody->SetPosition({8.0f * side, 2.0f, static_cast<float>(flung) * 2.0f - 3.0f});
        object->rigidbody->SetVelocity({-14.0f * side, 3.0f, 0.0f});
        ++flung;
    }
}

void BM_FightFrame(benchmark::State& state) {
    Game game;
    if (!game.StartLevel(0)) {
        state.SkipWithError("Main could not be loaded");
        return;
    }
    for (int i = 0; i < 400 && brawl::GameRoot::Instance().CurrentState() != brawl::GameRoot::States::Game;
         ++i)
        game.BotFrame();
    FillScenery(game, 40);
    if (auto* hero = dynamic_cast<brawl::Player*>(brawl::GameRoot::Instance().Player()))
        hero->ActivateFavor(1e6f);
    // The bare probe: Bullet alone with as many loose boxes on a ground, a step per fight frame.
    const int bodies = static_cast<int>(eng::FindObjectsOfType<eng::Rigidbody>().size());
    eng::BulletBaseline bare;
    eng::BodyDesc ground;
    ground.type = eng::BodyDesc::Type::Static;
    ground.position = {0.0f, -0.5f, 0.0f};
    ground.shapes.push_back(eng::ShapeDesc{});
    ground.shapes.back().halfExtents = {30.0f, 0.5f, 30.0f};
    bare.AddBody(ground);
    for (int i = 0; i < bodies; ++i) {
        eng::BodyDesc box;
        box.position = {static_cast<float>(i % 8) * 1.5f - 6.0f, 0.5f,
                        static_cast<float>(i / 8) * 1.5f - 6.0f};
        box.shapes.push_back(eng::ShapeDesc{});
        bare.AddBody(box);
    }

    double fightSeconds = 0.0, bareSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        KeepBodiesFlying(frame, 4);
        if (frame % 40 == 0)
            for (int k = 1; k <= 4 && k < bare.BodyCount(); ++k) bare.ApplyImpulse(k, {0.0f, 4.0f, 2.0f});
        ++frame;
        const auto a = Clock::now();
        game.BotFrame();
        const auto b = Clock::now();
        bare.Step(kFrame);
        const auto c = Clock::now();
        const double fight = std::chrono::duration<double>(b - a).count();
        fightSeconds += fight;
        bareSeconds += std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(fight);
    }
    state.counters["bare_bullet_us"] = bareSeconds / static_cast<double>(frame) * 1e6;
    state.counters["vs_bare_bullet"] = bareSeconds > 0.0 ? fightSeconds / bareSeconds : 0.0;
    state.counters["bodies"] = static_cast<double>(eng::FindObjectsOfType<eng::Rigidbody>().size());
}
BENCHMARK(BM_FightFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Bare Bullet holding what the active scene's world holds now: the yardstick of the frame benchmarks.
struct BareMirror {
    eng::BulletBaseline bare;
    std::vector<int> loose;  // indexes of the dynamic bodies
    int hero = -1;           // the capsule nearest the hero when copied
    glm::vec3 heroOffset{0.0f};

    bool Copy(const glm::vec3* heroAt) {
        eng::PhysicsSystem* physics = eng::PhysicsSystem::Current();
        eng::PhysicsWorld* world = physics != nullptr ? physics->ActiveWorld() : nullptr;
        if (world == nullptr) return false;
        float nearest = 1e9f;
        for (const eng::BodyDesc& d : world->DescribeBodies()) {
            const int index = bare.AddBody(d);
            if (index < 0) continue;
            if (d.type == eng::BodyDesc::Type::Dynamic) loose.push_back(index);
            const bool capsule = d.type == eng::BodyDesc::Type::Kinematic && d.shapes.size() == 1 &&
                                 d.shapes[0].kind == eng::ShapeDesc::Kind::Capsule;
            if (capsule && heroAt != nullptr && glm::distance(d.position, *heroAt) < nearest) {
                nearest = glm::distance(d.position, *heroAt);
                hero = index;
                heroOffset = bare.GetPosition(index) - *heroAt;
            }
        }
        return true;
    }
    void Follow(glm::vec3 heroAt) {
        if (hero >= 0) bare.MoveKinematic(hero, heroAt + heroOffset);
    }
    // Knocks a few loose bodies up, as the benchmarks knock the game's about.
    void Knock(int frame, int count) {
        if (frame % 40 != 0) return;
        for (int k = 0; k < count && k < static_cast<int>(loose.size()); ++k)
            bare.ApplyImpulse(loose[static_cast<size_t>((frame / 40 * count + k)) % loose.size()],
                              {0.0f, 4.0f, 2.0f});
    }
};

glm::vec3 HeroPosition() {
    brawl::IPlayer* hero = brawl::GameRoot::Instance().Player();
    return hero != nullptr ? hero->transform().Position() : glm::vec3(0.0f);
}

// Crates stacked 12 by 12 to a layer around the arena's middle until the level holds `wanted` more.
void StackCrates(Game& game, int wanted) {
    auto crate = game.db->Load<eng::Template>("templates/props/Crate");
    for (int i = 0; i < wanted && crate; ++i) {
        const int layer = i / 144, cell = i % 144;
        const float x = (static_cast<float>(cell % 12) - 5.5f) * 1.25f;
        const float z = (static_cast<float>(cell / 12) - 5.5f) * 1.25f;
        eng::Instantiate(*crate, {x, 0.02f + static_cast<float>(layer) * 1.1f, z},
                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void BM_CrateSweep(benchmark::State& state) {
    const int crates = static_cast<int>(state.range(0));
    Game game;
    if (!game.StartLevel(0)) {
        state.SkipWithError("Main could not be loaded");
        return;
    }
    for (int i = 0; i < 400 && brawl::GameRoot::Instance().CurrentState() != brawl::GameRoot::States::Game;
         ++i)
        game.BotFrame();
    StackCrates(game, crates);
    for (int i = 0; i < 50; ++i) game.BotFrame();  // the stacks settle
    BareMirror mirror;
    const glm::vec3 heroAt = HeroPosition();
    if (!mirror.Copy(&heroAt)) {
        state.SkipWithError("the level has no physics world");
        return;
    }
    double engineSeconds = 0.0, bareSeconds = 0.0, botSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        KeepBodiesFlying(frame, 4);
        mirror.Knock(frame, 4);
        ++frame;
        const auto a = Clock::now();
        for (const eng::InputEvent& e : game.bot.Decide(kScreen, kFrame)) {
            game.ui.Feed(e);
            game.input.Queue(e);
        }
        const auto b = Clock::now();
        game.engine.Frame(kFrame);
        const auto c = Clock::now();
        mirror.Follow(HeroPosition());
        const auto d = Clock::now();
        mirror.bare.Step(kFrame);
        const auto e = Clock::now();
        const double engine = std::chrono::duration<double>(c - b).count();
        botSeconds += std::chrono::duration<double>(b - a).count();
        engineSeconds += engine;
        bareSeconds += std::chrono::duration<double>(e - d).count();
        state.SetIterationTime(engine);
    }
    state.counters["bare_bullet_us"] = bareSeconds / static_cast<double>(frame) * 1e6;
    state.counters["bot_us"] = botSeconds / static_cast<double>(frame) * 1e6;
    state.counters["vs_bare_bullet"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
    state.counters["bodies"] = static_cast<double>(mirror.bare.BodyCount());
}
BENCHMARK(BM_CrateSweep)
    ->Arg(10)
    ->Arg(40)
    ->Arg(160)
    ->Arg(640)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

void BM_BotPlayedLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    constexpr int kCap = 30000;  // 10 minutes of game time, as the headless runner
    double simulated = 0.0, wall = 0.0, fightSeconds = 0.0, bareSeconds = 0.0;
    int frames = 0, wins = 0, runs = 0;
    for (auto _ : state) {
        Game game;
        if (!game.StartLevel(level)) {
            state.SkipWithError("Main could not be loaded");
            return;
        }
        brawl::RunReport report(level, 1);
        int n = 0;
        std::unique_ptr<BareMirror> mirror;
        double bareRun = 0.0, fightRun = 0.0;
        auto start = Clock::now();
        while (n < kCap && !report.LevelOver()) {
            const auto a = Clock::now();
            game.BotFrame();
            report.Observe(++n);
            const auto b = Clock::now();
            if (mirror) {
                fightRun += std::chrono::duration<double>(b - a).count();
                mirror->Follow(HeroPosition());
                const auto c = Clock::now();
                mirror->bare.Step(kFrame);
                const auto d = Clock::now();
                bareRun += std::chrono::duration<double>(d - c).count();
                start += d - b;  // the yardstick's own time is no part of the level's
            } else if (brawl::GameRoot::TryInstance() != nullptr &&
                       brawl::GameRoot::Instance().CurrentState() == brawl::GameRoot::States::Game) {
                const auto c = Clock::now();
                mirror = std::make_unique<BareMirror>();
                const glm::vec3 heroAt = HeroPosition();
                if (!mirror->Copy(&heroAt)) mirror.reset();
                start += Clock::now() - c;
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        fightSeconds += fightRun;
        bareSeconds += bareRun;
        wall += seconds;
        simulated += static_cast<double>(n) * kFrame;
        frames += n;
        wins += report.Outcome() == "win" ? 1 : 0;
        ++runs;
    }
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["frames"] = static_cast<double>(frames) / runs;
    state.counters["won"] = static_cast<double>(wins) / runs;
    state.counters["vs_bare_bullet"] = bareSeconds > 0.0 ? fightSeconds / bareSeconds : 0.0;
}
// Level_05 (number 4) is a power-meter stop, not a fight.
BENCHMARK(BM_BotPlayedLevel)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
