#include "gameplay/EndGame.h"

#include "gameplay/GameRoot.h"
#include "platform/base/Log.h"

namespace brawl {

void EndGame::OnEntered(EnterDataBase* data) {
    GameRoot* root = GameRoot::TryInstance();
    if (root != nullptr && root->Player() != nullptr) root->Player()->SetEnabled(false);
    auto* enter = dynamic_cast<EnterData*>(data);
    startNextLevel = enter != nullptr && enter->IsWin;
    eng::Debug::Log(std::string("no result window yet: the level ends as ") +
                    (startNextLevel ? "won" : "lost"));
    if (root != nullptr) root->Fire(GameRoot::Triggers::Restart);
}

std::shared_ptr<ExitDataBase> EndGame::OnExited() {
    auto exit = std::make_shared<ExitData>();
    exit->StartNextLevel = startNextLevel;
    return exit;
}

}  // namespace brawl
