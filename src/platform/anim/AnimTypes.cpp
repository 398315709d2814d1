/*
 * Registers the animation components under their names in the data, a loader for each of the two
 * asset kinds, and a check for each asset folder.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/BlendShapeMesh.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"

namespace eng {

void AnimTypes::Register() {
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // a repeated call registers nothing twice.
    static const bool done = [] {
        ComponentRegistry::Register<Animator>("Animator");
        ComponentRegistry::Register<BlendShapeMesh>("BlendShapeMesh");
        AssetDatabase::RegisterKind<AnimatorController>(
            [](AssetDatabase& db, const std::string& path) { return AnimatorController::Load(db, path); });
        AssetDatabase::RegisterKind<AnimationClip>(
            [](AssetDatabase& db, const std::string& path) { return AnimationClip::Load(db, path); });
        // The folder checks load a file as its kind, so they need the loaders registered above.
        AssetDatabase::RegisterFolderCheck("animators", [](AssetDatabase& db, const std::string& path) {
            db.Load<AnimatorController>(path);
        });
        AssetDatabase::RegisterFolderCheck(
            "animations", [](AssetDatabase& db, const std::string& path) { db.Load<AnimationClip>(path); });
        return true;
    }();
    (void)done;
}

}  // namespace eng
