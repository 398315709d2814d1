/*
 * Draws a template once and keeps the picture as a UI sprite. The template is built in a temporary
 * scene, its mesh renderers are measured to place a camera, and they are drawn into an off-screen
 * target whose pixels are read back and handed to the UI texture registry. Any step that yields
 * nothing ends the call with sprite id 0.
 */
#include "platform/render/ModelIcons.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/camera/CameraMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace eng {

UISpriteId ModelIcons::Render(RenderSystem& render, const Template& model, const std::string& spriteName,
                              int pixels) {
    // The model is built in a scene of its own that never goes live: no hook of it runs.
    Scene staging("IconStaging");
    GameObject* root = model.Build(staging, nullptr);
    if (root == nullptr) return 0;
    // These pointers belong to objects in `staging`, so they must not outlive this call.
    std::vector<MeshRenderer*> parts;
    root->GetComponentsInChildren<MeshRenderer>(parts, true);
    if (parts.empty()) {
        Debug::LogError("ModelIcons: template '" + model.Name() + "' has nothing to draw");
        return 0;
    }
    // Frame the parts' centres with a margin for their size.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : parts) {
        const glm::vec3 p = r->transform().Position();
        // Takes the largest of these fields whatever the kind, so defaults count too: a sphere of
        // radius 2 gets 2, but one of radius 0.1 still gets 0.5 from the default size and height.
        const float extent = glm::max(glm::max(r->mesh.size.x, r->mesh.size.y),
                                      glm::max(r->mesh.radius * 2.0f, r->mesh.height)) *
                             0.5f;
        lo = glm::min(lo, p - glm::vec3(extent));
        hi = glm::max(hi, p + glm::vec3(extent));
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;
    const CameraLens lens{30.0f, 0.1f, 200.0f};
    // The sine puts the whole bounding sphere inside the view cone, touching its sides. One
    // default part spans a unit cube: radius 0.87, half angle 15 degrees, distance about 3.35.
    const float distance = radius / std::sin(glm::radians(lens.fieldOfView * 0.5f));
    const glm::vec3 eye = centre + glm::normalize(glm::vec3(0.6f, 0.5f, 1.0f)) * distance;
    const Pose pose = CameraMath::LookAt(eye, centre);

    Renderer& renderer = render.GetRenderer();
    const RenderTargetHandle target = renderer.CreateRenderTarget(glm::ivec2(pixels));
    SceneLook look;
    look.sky.enabled = false;  // transparent around the model
    look.fog.enabled = false;
    // The aspect is 1 because the target is square.
    renderer.BeginFrame(CameraMath::ViewMatrix(pose), CameraMath::ProjectionMatrix(lens, 1.0f), pose.position,
                        look, target);
    for (MeshRenderer* r : parts) {
        // Read from the right: the mesh turns about its own origin, then moves by its offset, then
        // follows its node.
        const glm::mat4 m = r->transform().LocalToWorldMatrix() * glm::translate(glm::mat4(1.0f), r->offset) *
                            glm::mat4_cast(Math::EulerToQuat(r->rotation));
        renderer.DrawMesh(render.MeshFor(r->mesh), render.MaterialFor(*r), m);
    }
    renderer.EndFrame();
    PixelBuffer picture = renderer.ReadPixels(target);
    // The pixels are already copied out, and releasing the target before the size test frees it on
    // the failure path as well.
    renderer.DestroyRenderTarget(target);
    if (picture.width == 0) return 0;
    UITextureRegistry& registry = UITextureRegistry::Instance();
    const UITextureId texture = registry.AddTexture(
        spriteName, picture.width, picture.height, UITextureRegistry::Format::RGBA8, std::move(picture.rgba));
    return texture == 0 ? 0 : registry.AddSprite(spriteName, texture);
}

}  // namespace eng
