#pragma once
// One thing of a scene that the bot or the run report looks at every frame (the map's root, the bonus
// stop's controller): looked up again only when the engine's scenes change, or when the one found is
// destroyed, so a frame of a scene without it costs no search.

#include <cstdint>

#include "platform/base/Object.h"
#include "platform/scene/Engine.h"

namespace brawl {

template <class T>
class SceneWatch {
public:
    // `find` is the look-up (a singleton's TryInstance, a FindObjectOfType) that this answer stands for.
    template <class Find>
    T* Get(Find&& find) {
        const std::uint64_t version = eng::Engine::Current().ScenesVersion();
        T* now = ref_.Get();
        if (!looked_ || version != version_ || (now == nullptr && found_)) {
            now = find();
            ref_ = now;
            found_ = now != nullptr;
            version_ = version;
            looked_ = true;
        }
        return now;
    }

private:
    eng::Ref<T> ref_;
    std::uint64_t version_ = 0;
    bool looked_ = false;
    bool found_ = false;
};

}  // namespace brawl
