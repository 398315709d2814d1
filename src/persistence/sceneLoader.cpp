/*
 * Requests "Main" with level number 5, counted from zero, behind the loading screen.
 */
#include "persistence/sceneLoader.h"

#include "persistence/CrossScene.h"
#include "persistence/SceneData.h"

namespace brawl {

void sceneLoader::Do() {
    auto data = std::make_shared<MainSceneData>();
    data->CurrentLevel = 5;
    CrossScene::Instance().LoadScene("Main", data, true);
}

}  // namespace brawl
