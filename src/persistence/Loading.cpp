/*
 * Chooses the first scene from the saved level number: 0 opens "Main" with level data, anything
 * else opens "Menu" with none, both without the loading screen.
 */
#include "persistence/Loading.h"

#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"

namespace brawl {

void Loading::Awake() {
    const int level = PlayerData::Instance().CurrentLevel();
    if (level != 0) {
        CrossScene::Instance().LoadScene("Menu", nullptr, false);
        return;
    }
    auto data = std::make_shared<MainSceneData>();
    data->CurrentLevel = level;
    data->ExitToMenuOnTheEnd = true;
    CrossScene::Instance().LoadScene("Main", data, false);
}

}  // namespace brawl
