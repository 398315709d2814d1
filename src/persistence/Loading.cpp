#include "persistence/Loading.h"

#include "persistence/CrossScene.h"
#include "persistence/PlayerData.h"

namespace brawl {

void Loading::Awake() {
    PlayerData& save = PlayerData::Instance();
    save.SettlePassedLevel();  // a win paid just before the game closed counts as passed
    const int level = save.CurrentLevel();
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
