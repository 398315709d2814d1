// Frame cost of the renderer in a real window: about 200 meshes of mixed primitives and materials on a
// ground plane, with blob shadows and a HUD's worth of UI quads, at the game's portrait size.
//
// Needs a display. Run it as:   scripts/with-display build/release/bench/render_bench
// (with-display starts Xvfb when there is no display and pins Mesa to GL 3.3 / GLSL 3.30).
#include <benchmark/benchmark.h>

#include <cmath>

#include <chrono>

#include <algorithm>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Log.h"
#include "platform/camera/CameraMath.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace {

using namespace eng;

struct BenchScene {
    // The run the emitters draw their random particles from; made first, ended last.
    Runtime runtime{Runtime::Options::Bare()};
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    MeshHandle ground;
    MeshData groundShape;
    std::vector<MeshData> shapes;
    std::vector<MeshHandle> meshes;
    std::vector<MaterialHandle> materials;
    MaterialHandle grass;
    std::vector<glm::mat4> models;
    std::vector<glm::vec3> casters;
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 eye{0.0f};
    SceneLook look;

    bool Open(int samples) {
        Debug::SetEchoToStderr(false);
        Window::Options o;
        o.vsync = false;  // time the work, not the display's refresh
        window = Window::Create(o);
        if (!window) return false;
        Renderer::Options ro;
        ro.samples = samples;
        renderer = Renderer::Create(ro);
        if (!renderer) return false;
        renderer->Resize(window->DrawableSize(), glm::vec2(window->Size()));

        // Shared-vertex meshes with the materials' faceted shading, as the game builds its props: a third of
        // the vertices of unshared flat meshes, which is most of the software rasteriser's per-mesh work.
        shapes = {MeshBuilder::Box({1, 1, 1}),           MeshBuilder::RoundedBox({1, 1, 1}, 0.15f, 2),
                  MeshBuilder::Sphere(0.5f, 14, 9),      MeshBuilder::Capsule(0.3f, 1.2f, 12, 4),
                  MeshBuilder::Cylinder(0.4f, 0.8f, 12), MeshBuilder::Cone(0.45f, 1.0f, 10),
                  MeshBuilder::Torus(0.4f, 0.14f, 16, 8)};
        for (const MeshData& shape : shapes) meshes.push_back(renderer->CreateMesh(shape));
        groundShape = MeshBuilder::Plane({200, 200});
        ground = renderer->CreateMesh(groundShape);
        const glm::vec3 colours[] = {{0.95f, 0.3f, 0.28f}, {0.3f, 0.55f, 0.95f}, {1.0f, 0.8f, 0.25f},
                                     {0.65f, 0.45f, 0.9f}, {1.0f, 0.55f, 0.2f},  {0.9f, 0.9f, 0.92f}};
        for (int i = 0; i < 6; ++i) {
            MaterialDesc d;
            d.colour = glm::vec4(colours[i], 1.0f);
            d.shading = i % 2 ? MaterialDesc::Shading::Smooth : MaterialDesc::Shading::Flat;
            materials.push_back(renderer->CreateMaterial(d));
        }
        MaterialDesc g;
        g.colour = {0.42f, 0.72f, 0.36f, 1.0f};
        grass = renderer->CreateMaterial(g);
        // 200 props on a 20 x 10 grid in front of the camera.
        for (int i = 0; i < 200; ++i) {
            glm::vec3 p((i % 20) * 1.1f - 10.5f, 0.5f, (i / 20) * 1.4f);
            models.push_back(glm::rotate(glm::translate(glm::mat4(1.0f), p), i * 0.37f, glm::vec3(0, 1, 0)));
            if (i % 7 == 0) casters.push_back(p);
        }
        look.fog.enabled = true;
        look.fog.colour = look.sky.horizon;
        Pose cam = CameraMath::LookAt({0, 9, -10}, {0, 0, 6});
        CameraLens lens;
        glm::vec2 size(window->Size());
        view = CameraMath::ViewMatrix(cam);
        projection = CameraMath::ProjectionMatrix(lens, size.x / size.y);
        eye = cam.position;
        return true;
    }

    void Frame(int meshCount, const std::vector<Billboard>* sprites = nullptr) {
        std::vector<InputEvent> events;
        window->PollEvents(events);
        renderer->BeginFrame(view, projection, eye, look);
        renderer->DrawMesh(ground, grass, glm::mat4(1.0f));
        for (int i = 0; i < meshCount; ++i) {
            renderer->DrawMesh(meshes[i % meshes.size()], materials[(i / 3) % materials.size()], models[i]);
        }
        if (sprites != nullptr && !sprites->empty()) renderer->DrawBillboards(*sprites);
        for (glm::vec3 c : casters) renderer->DrawBlobShadow(c, 0.6f);
        for (int i = 0; i < 20; ++i) {
            Renderer::UIQuad q;
            q.rect = {10.0f + (i % 10) * 52.0f, 10.0f + (i / 10) * 52.0f, 48, 48};
            q.colour = {1, 1, 1, 0.8f};
            renderer->DrawUIQuad(q);
        }
        renderer->EndFrame();
        window->SwapBuffers();
        renderer->Finish();
    }
};

// Whole frames, waited for: recording, GL calls, llvmpipe's rasterising, MSAA resolve and the swap.
void FrameCost(benchmark::State& state, int samples) {
    BenchScene scene;
    if (!scene.Open(samples)) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    auto meshCount = static_cast<int>(state.range(0));
    scene.Frame(meshCount);  // shaders and buffers warm
    for (auto _ : state) scene.Frame(meshCount);
    Renderer::FrameStats s = scene.renderer->LastFrameStats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["meshInstances"] = s.meshInstances;
    state.counters["triangles"] = s.triangles;
}

// The frame of 200 meshes drawn as the game draws on this rasteriser (no multisampling), against its
// geometry floor measured in the same run, frame for frame: the same triangles (the meshes in view),
// moved into place once on the CPU, drawn in one call with one flat material. "vs_geometry" says how far the
// frame is from what its triangles cost to rasterise.
void BM_FrameVsGeometryFloor(benchmark::State& state) {
    BenchScene scene;
    if (!scene.Open(0)) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    // Only what the frame draws: a mesh wholly outside one side of the view is not sent.
    const glm::mat4 viewProjection = scene.projection * scene.view;
    auto inView = [&](const MeshData& shape, const glm::mat4& model) {
        const MeshBounds b = shape.Bounds();
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                bool allOutside = true;
                for (int corner = 0; corner < 8 && allOutside; ++corner) {
                    const glm::vec3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                                      (corner & 4) ? b.max.z : b.min.z);
                    const glm::vec4 clip = viewProjection * model * glm::vec4(p, 1.0f);
                    allOutside = side * clip[axis] > clip.w;
                }
                if (allOutside) return false;
            }
        }
        return true;
    };
    MeshData batch = scene.groundShape;
    for (int i = 0; i < 200; ++i) {
        const MeshData& shape = scene.shapes[static_cast<std::size_t>(i) % scene.shapes.size()];
        const glm::mat4& model = scene.models[static_cast<std::size_t>(i)];
        if (!inView(shape, model)) continue;
        const glm::mat3 turn(model);
        const auto base = static_cast<std::uint32_t>(batch.vertices.size());
        for (MeshVertex v : shape.vertices) {
            v.position = glm::vec3(model * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(turn * v.normal);
            batch.vertices.push_back(v);
        }
        for (std::uint32_t index : shape.indices) batch.indices.push_back(base + index);
    }
    const MeshHandle floorMesh = scene.renderer->CreateMesh(batch);
    MaterialDesc flat;
    flat.colour = {0.8f, 0.6f, 0.4f, 1.0f};
    flat.shading = MaterialDesc::Shading::Flat;
    const MaterialHandle floorMaterial = scene.renderer->CreateMaterial(flat);
    auto floorFrame = [&] {
        std::vector<InputEvent> events;
        scene.window->PollEvents(events);
        scene.renderer->BeginFrame(scene.view, scene.projection, scene.eye, scene.look);
        scene.renderer->DrawMesh(floorMesh, floorMaterial, glm::mat4(1.0f));
        scene.renderer->EndFrame();
        scene.window->SwapBuffers();
        scene.renderer->Finish();
    };
    scene.Frame(200);  // shaders and buffers warm
    floorFrame();
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameMs, floorMs;
    for (auto _ : state) {
        const auto a = Clock::now();
        scene.Frame(200);
        const auto b = Clock::now();
        floorFrame();
        const auto c = Clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(b - a).count());
        floorMs.push_back(std::chrono::duration<double, std::milli>(c - b).count());
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    std::sort(floorMs.begin(), floorMs.end());
    if (!frameMs.empty()) {
        state.counters["frame_median_ms"] = frameMs[frameMs.size() / 2];
        state.counters["floor_median_ms"] = floorMs[floorMs.size() / 2];
        state.counters["vs_geometry"] = frameMs[frameMs.size() / 2] / floorMs[floorMs.size() / 2];
        state.counters["triangles"] = static_cast<double>(batch.TriangleCount());
    }
}
BENCHMARK(BM_FrameVsGeometryFloor)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// A level's worth: 200 meshes and 4 particle emitters (two looping fountains, a trail moving in a
// circle, bursts every half second), frame by frame, reporting the median and the 99th percentile.
void BM_LevelFrameWithEmitters(benchmark::State& state) {
    BenchScene scene;
    if (!scene.Open(4)) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    ParticleEmitterSettings fountain;
    fountain.looping = true;
    fountain.rateOverTime = 60.0f;
    fountain.speedMin = 2.0f;
    fountain.speedMax = 4.0f;
    ParticleEmitterSettings trail;
    trail.looping = true;
    trail.rateOverDistance = 8.0f;
    ParticleEmitterSettings bursts;
    bursts.looping = true;
    bursts.duration = 0.5f;
    bursts.burstCount = 30;
    bursts.spreadAngle = 180.0f;
    std::vector<ParticleEmitter> emitters{ParticleEmitter(fountain), ParticleEmitter(fountain),
                                          ParticleEmitter(trail), ParticleEmitter(bursts)};
    const glm::vec3 spots[] = {{-3, 0, 4}, {3, 0, 4}, {0, 1, 2}, {0, 1, 6}};
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        emitters[i].SetPosition(spots[i]);
        emitters[i].Play();
    }
    std::vector<Billboard> sprites;
    std::vector<double> frameMs;
    float t = 0.0f;
    scene.Frame(200);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t += 0.02f;
        emitters[2].SetPosition({std::sin(t) * 4.0f, 1.0f, 4.0f + std::cos(t) * 3.0f});
        sprites.clear();
        for (ParticleEmitter& e : emitters) {
            e.Update(0.02f);
            e.AppendBillboards(sprites);
        }
        scene.Frame(200, &sprites);
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty()) {
        state.counters["median_ms"] = frameMs[frameMs.size() / 2];
        state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
        state.counters["sprites"] = static_cast<double>(sprites.size());
    }
}
BENCHMARK(BM_LevelFrameWithEmitters)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// The renderer's own CPU work for a frame of 200 meshes: recording plus EndFrame's sorting, instance upload
// and GL calls (with llvmpipe that includes its vertex processing, which runs on the calling thread).
// The wait for the rasteriser and the swap stay outside the timing.
void BM_SubmitFrame(benchmark::State& state) {
    BenchScene scene;
    if (!scene.Open(4)) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    scene.Frame(200);
    for (auto _ : state) {
        scene.renderer->BeginFrame(scene.view, scene.projection, scene.eye, scene.look);
        scene.renderer->DrawMesh(scene.ground, scene.grass, glm::mat4(1.0f));
        for (int i = 0; i < 200; ++i) {
            scene.renderer->DrawMesh(scene.meshes[i % scene.meshes.size()],
                                     scene.materials[(i / 3) % scene.materials.size()], scene.models[i]);
        }
        scene.renderer->EndFrame();
        state.PauseTiming();
        scene.window->SwapBuffers();
        scene.renderer->Finish();
        state.ResumeTiming();
    }
}

void BM_Frame_Msaa4(benchmark::State& state) {
    FrameCost(state, 4);
}
void BM_Frame_NoMsaa(benchmark::State& state) {
    FrameCost(state, 0);
}

// Recording only: what the scene layer's DrawMesh calls cost on the CPU before any GL work.
void BM_RecordDrawList(benchmark::State& state) {
    BenchScene scene;
    if (!scene.Open(4)) {
        state.SkipWithError("no window or renderer: run under scripts/with-display");
        return;
    }
    for (auto _ : state) {
        scene.renderer->BeginFrame(scene.view, scene.projection, scene.eye, scene.look);
        for (int i = 0; i < 200; ++i) {
            scene.renderer->DrawMesh(scene.meshes[i % scene.meshes.size()],
                                     scene.materials[(i / 3) % scene.materials.size()], scene.models[i]);
        }
        state.PauseTiming();
        scene.renderer->EndFrame();
        scene.renderer->Finish();
        state.ResumeTiming();
    }
}

}  // namespace

// 0 meshes is the floor (sky, ground, fill, resolve); the difference to 200 is what the meshes cost.
BENCHMARK(BM_Frame_Msaa4)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame_NoMsaa)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed iterations: each one also renders its frame outside the timing, which would otherwise run for ages
// because the timed part is so short.
BENCHMARK(BM_SubmitFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_RecordDrawList)->Unit(benchmark::kMicrosecond)->Iterations(300);
