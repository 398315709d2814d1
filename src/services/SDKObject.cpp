/*
 * Removes the whole carrier object along with its component, unless already destroyed.
 */
#include "services/SDKObject.h"

#include "platform/scene/GameObject.h"

namespace brawl {

void SDKObject::OnDestroy() {
    if (gameObject().IsAlive()) eng::Destroy(&gameObject());
}

}  // namespace brawl
