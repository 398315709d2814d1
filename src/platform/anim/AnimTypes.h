#pragma once
// Makes animation known to designer data: the Animator and BlendShapeMesh components, controllers
// (assets/animators/) and clips (assets/animations/) as asset kinds, and the asset check of both folders.

namespace eng {

class AnimTypes {
public:
    // Safe to call more than once; call before any template or scene naming these types is read.
    static void Register();
};

}  // namespace eng
