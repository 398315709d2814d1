#pragma once
// The scene camera: its node's pose and these optics make the view the render system draws. The
// first active, enabled camera of the loaded scenes (highest depth first) is the one that draws.

#include "platform/assets/FieldCodec.h"
#include "platform/camera/CameraMath.h"
#include "platform/scene/GameObject.h"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // degrees, vertical, default 60
    float nearClip = 0.3f;      // units, default 0.3
    float farClip = 500.0f;     // units, default 500
    int depth = 0;              // the highest depth among active cameras draws, default 0

    CameraLens Lens() const { return CameraLens{fieldOfView, nearClip, farClip}; }
    Pose GetPose() const;

    // The camera that draws now, or null. Reads the run's list of enabled cameras, not the scene: it is
    // asked several times a frame (steering, screen markers, the bot).
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(Fields<Camera>& f) {
        f.Add("fieldOfView", &Camera::fieldOfView)
            .Add("nearClip", &Camera::nearClip)
            .Add("farClip", &Camera::farClip)
            .Add("depth", &Camera::depth);
    }
};

}  // namespace eng
