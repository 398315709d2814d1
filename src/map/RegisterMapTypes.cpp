/*
 * Ties string names to the map's C++ component types and to the button handlers of ZaborRoot and
 * MenuWindow. The names are literals, so renaming a class or method in C++ leaves them unchanged.
 */
#include "map/RegisterMapTypes.h"

#include "map/Boat.h"
#include "map/IslandLocation.h"
#include "map/MainSceneCameraController.h"
#include "map/MainSceneCharacter.h"
#include "map/MenuWindow.h"
#include "map/ZaborRoot.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIActions.h"

namespace brawl {

void RegisterMapTypes() {
    // The flag outlives the call, so a second call returns at once and no name is registered
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    eng::ComponentRegistry::Register<ZaborRoot>("ZaborRoot");
    eng::ComponentRegistry::Register<MenuWindow>("MenuWindow");
    eng::ComponentRegistry::Register<IslandLocation>("IslandLocation");
    eng::ComponentRegistry::Register<Boat>("Boat");
    eng::ComponentRegistry::Register<MainSceneCharacter>("MainSceneCharacter");
    eng::ComponentRegistry::Register<MainSceneCameraController>("MainSceneCameraController");
    eng::UIActions::Register<ZaborRoot>("ZaborRoot.StartGame", &ZaborRoot::StartGame);
    eng::UIActions::Register<MenuWindow>("MenuWindow.ShowSetings", &MenuWindow::ShowSetings);
    eng::UIActions::Register<MenuWindow>("MenuWindow.SkinsClick", &MenuWindow::SkinsClick);
}

}  // namespace brawl
