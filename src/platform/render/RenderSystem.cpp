/*
 * Turns the loaded scene into renderer calls once a frame. OnRender sets up camera and look, then
 * submits meshes, particle billboards, the UI and the overlay between BeginFrame and EndFrame, or
 * leaves the EndFrame to SubmitHeld. Meshes, materials and particle pictures are made at first use
 * and found again by value, so the draw loops can ask for them every frame.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/BitCast.h"
#include "platform/base/CheckedFile.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/camera/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PictureLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/UIRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITextureRegistry.h"

namespace eng {
namespace {

// A float as its bits: a record with a NaN still finds the mesh or material made for it.
std::uint32_t Bits(float v) {
    // Bits also tell 0.0 from -0.0; such a pair costs a second mesh or material but never gives a
    // wrong one.
    return BitCast<std::uint32_t>(v);
}

// Both maps iterate in name order, so equal names meet each other. The four-iterator std::equal is
// false when the counts differ, so a material with one parameter is not reused for a renderer with
// none.
bool SameParams(const std::map<std::string, float>& a, const std::map<std::string, float>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && Bits(x.second) == Bits(y.second);
    });
}

// Derives the finer subdivisions from segments. With 16, a sphere gets 16 * 5 / 8 = 10 and a torus
// 24 and 8; with 4, the floors apply and they get 4, 8 and 6.
MeshData BuildMesh(const MeshShape& s) {
    const auto shading = s.smooth ? MeshBuilder::Shading::Smooth : MeshBuilder::Shading::Flat;
    switch (s.kind) {
        case MeshShape::Kind::Box:
            return MeshBuilder::Box(s.size);
        case MeshShape::Kind::Sphere:
            return MeshBuilder::Sphere(s.radius, s.segments, std::max(4, s.segments * 5 / 8), shading);
        case MeshShape::Kind::Capsule:
            return MeshBuilder::Capsule(s.radius, s.height, s.segments, 4, shading);
        case MeshShape::Kind::Cylinder:
            return MeshBuilder::Cylinder(s.radius, s.height, s.segments, shading);
        case MeshShape::Kind::Cone:
            return MeshBuilder::Cone(s.radius, s.height, s.segments, shading);
        case MeshShape::Kind::Plane:
            return MeshBuilder::Plane(glm::vec2(s.size.x, s.size.z));
        case MeshShape::Kind::Torus:
            return MeshBuilder::Torus(s.radius, s.minorRadius, std::max(8, s.segments * 3 / 2),
                                      std::max(6, s.segments / 2), shading);
        case MeshShape::Kind::RoundedBox:
            return MeshBuilder::RoundedBox(s.size, s.cornerRadius, 3, shading);
        case MeshShape::Kind::Quad:
            return MeshBuilder::Quad(glm::vec2(s.size.x, s.size.y));
    }
    // Reached when kind matches none of the cases above: the caller still gets a mesh, a box of
    // the record's size.
    return MeshBuilder::Box(s.size);
}

}  // namespace

// binding_ is declared last in the class, so it is constructed after all other members and
// destroyed before them.
RenderSystem::RenderSystem(Renderer& renderer)
    : renderer_(renderer),
      ui_(std::make_unique<UIRenderer>(renderer)),
      binding_(&RunContext::Systems::render, this) {
    // UI images name the generated pictures; they may have been drawing on a worker since start-up.
    PictureLibrary::InstallUISprites(UITextureRegistry::Instance());
}

// renderer_ is only a reference, so the renderer must outlive this object.
RenderSystem::~RenderSystem() {
    for (auto& [name, texture] : particleTextures_) renderer_.DestroyTexture(texture);
}

TextureHandle RenderSystem::ParticleTexture(const std::string& name) {
    if (name.empty()) return {};
    auto it = particleTextures_.find(name);
    if (it != particleTextures_.end()) return it->second;
    // Small and mipmapped: particles are rarely more than a few dozen pixels across.
    const std::optional<PixelImage> image = PictureLibrary::Generate(name, 64);
    if (!image) {
        // insert().second is true only the first time a name goes in, so an unknown name asked for
        // every frame is logged once.
        if (unknownTextures_.insert(name).second)
            Debug::LogError("RenderSystem: no generated picture named '" + name +
                            "' for particles; using the soft dot");
        return {};
    }
    Renderer::TextureOptions options;
    options.mipmaps = true;
    const TextureHandle texture = renderer_.CreateTexture(image->width, image->height, image->pixels.data(),
                                                          Renderer::TextureFormat::Rgba8, options);
    particleTextures_.emplace(name, texture);
    return texture;
}

glm::vec2 RenderSystem::ScreenSize() const {
    return renderer_.ScreenSize();
}

// Null without a run context as well as with an empty render slot, so callers must test the
// result.
RenderSystem* RenderSystem::Current() {
    RunContext* context = RunContext::Current();
    return context != nullptr ? context->systems.render : nullptr;
}

// Each word is hashed with the result so far as its seed, so the position of a value counts too.
// On a 32-bit target the cast drops the upper half; a collision only costs a comparison, since
// operator== decides.
std::size_t RenderSystem::RecordKeyHash::operator()(const RecordKey& key) const {
    std::uint64_t h = checked_file::kHashSeed;
    for (const std::uint32_t word : key.bits) h = checked_file::FnvValue(word, h);
    return static_cast<std::size_t>(h);
}

MeshHandle RenderSystem::MeshFor(const MeshShape& shape) {
    // Two shapes with equal keys share a mesh, so a new shape field that BuildMesh reads must also
    // go into the key, and the array must grow with it.
    RecordKey key;
    key.bits = {static_cast<std::uint32_t>(shape.kind),
                Bits(shape.size.x),
                Bits(shape.size.y),
                Bits(shape.size.z),
                Bits(shape.radius),
                Bits(shape.height),
                Bits(shape.minorRadius),
                Bits(shape.cornerRadius),
                static_cast<std::uint32_t>(shape.segments),
                shape.smooth ? 1u : 0u};
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    MeshHandle mesh = renderer_.CreateMesh(BuildMesh(shape));
    meshes_.emplace(key, mesh);
    return mesh;
}

MaterialHandle RenderSystem::MaterialFor(const MeshRenderer& r) {
    const MaterialSettings& m = r.CurrentMaterial();
    RecordKey key;
    // Seven floats and one word of flags; transparent and unlit together give 1 | 4 = 5. The last
    // two words of the array stay zero.
    key.bits = {
        Bits(m.colour.x),
        Bits(m.colour.y),
        Bits(m.colour.z),
        Bits(m.colour.w),
        Bits(m.emission.x),
        Bits(m.emission.y),
        Bits(m.emission.z),
        (m.transparent ? 1u : 0u) | (m.smooth ? 2u : 0u) | (m.unlit ? 4u : 0u) | (m.doubleSided ? 8u : 0u)};
    std::vector<CachedMaterial>& made = materials_[key];
    for (const CachedMaterial& c : made) {
        if (SameParams(c.params, r.Params())) return c.handle;
    }
    MaterialDesc desc;
    desc.colour = m.colour;
    desc.blend = m.transparent ? MaterialDesc::Blend::Transparent : MaterialDesc::Blend::Opaque;
    desc.shading = m.smooth ? MaterialDesc::Shading::Smooth : MaterialDesc::Shading::Flat;
    desc.unlit = m.unlit;
    desc.emission = m.emission;
    desc.doubleSided = m.doubleSided;
    MaterialHandle handle = renderer_.CreateMaterial(desc);
    // Parameters are set only at creation. A renderer whose parameters change later finds or makes
    // another handle, and so never alters a material that others share.
    for (const auto& [name, value] : r.Params()) renderer_.SetFloat(handle, name, value);
    made.push_back({r.Params(), handle});
    return handle;
}

void RenderSystem::OnRender(const FrameTime&) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return;
    // After the first frames (the first must reach the screen as early as it can), one group a frame of
    // what would otherwise be built at its first use in play: the joystick's pictures, the effect
    // pictures, and the driver's shader variants.
    // The second frame usually shows a freshly loaded scene and is heavy already, so this starts at the
    // third.
    if (warming_ && framesDrawn_ >= 2) {
        // Runs before BeginFrame because WarmUpStep records a frame of its own and does nothing
        // inside one. The third call makes the pictures; from the fourth on, each call takes one
        // step until the renderer reports none left.
        if (framesDrawn_ == 2) {
            ui_->WarmUp();
            for (ParticleSystem* p : engine->FindObjectsOfType<ParticleSystem>()) ParticleTexture(p->texture);
        } else {
            warming_ = renderer_.WarmUpStep();
        }
    }
    ++framesDrawn_;
    Camera* camera = Camera::Main();
    const glm::vec2 screen = renderer_.ScreenSize();
    // A screen without height gives an aspect of 1 instead of a division by zero.
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    Pose pose;
    CameraLens lens;
    if (camera != nullptr) {
        pose = camera->GetPose();
        lens = camera->Lens();
    } else {
        pose = CameraMath::LookAt(glm::vec3(0, 8, -12), glm::vec3(0));
    }
    Environment* environment = Environment::Current();
    const SceneLook look = environment != nullptr ? environment->Look() : SceneLook{};
    renderer_.BeginFrame(CameraMath::ViewMatrix(pose), CameraMath::ProjectionMatrix(lens, aspect),
                         pose.position, look);

    int drawn = 0;
    for (MeshRenderer* r : engine->FindObjectsOfType<MeshRenderer>()) {
        // Applied right to left: the mesh turns by its own rotation, moves by the offset, then
        // follows the transform. The offset is therefore not turned by r->rotation.
        const glm::mat4 model = r->transform().LocalToWorldMatrix() *
                                glm::translate(glm::mat4(1.0f), r->offset) *
                                glm::mat4_cast(Math::EulerToQuat(r->rotation));
        renderer_.DrawMesh(MeshFor(r->mesh), MaterialFor(*r), model);
        if (r->blobShadow > 0.0f) renderer_.DrawBlobShadow(r->transform().Position(), r->blobShadow);
        ++drawn;
    }
    lastDrawn_ = drawn;
    for (ParticleSystem* p : engine->FindObjectsOfType<ParticleSystem>()) {
        // One vector serves all systems, so its storage is reused from frame to frame.
        billboards_.clear();
        p->AppendBillboards(billboards_);
        if (billboards_.empty()) continue;
        renderer_.DrawBillboards(billboards_, ParticleTexture(p->texture),
                                 p->blend == ParticleSystem::Blend::Additive ? Renderer::SpriteBlend::Additive
                                                                             : Renderer::SpriteBlend::Alpha);
    }
    if (drawUI_) ui_->Draw();
    if (overlay_) overlay_(renderer_);
    // A held frame stays open in the renderer, so SubmitHeld must come before the next OnRender,
    // whose BeginFrame asserts that no frame is open.
    if (holdSubmit_ && !warming_) {
        held_ = true;
        return;
    }
    renderer_.EndFrame();
    ++framesSubmitted_;
}

// Does nothing when no frame waits. Clearing held_ first means a second call cannot end the same
// frame twice.
void RenderSystem::SubmitHeld() {
    if (!held_) return;
    held_ = false;
    renderer_.EndFrame();
    ++framesSubmitted_;
}

}  // namespace eng
