#pragma once
// What one scene hands to the next: CrossScene keeps the data of the scene being loaded, and the new
// scene reads it when it starts.

#include <memory>
#include <optional>

namespace brawl {

class LevelData;  // a level record (level building); PowerMeterData carries one

class SceneDataBase {
public:
    virtual ~SceneDataBase() = default;
    // A new object of the same kind with the same values.
    virtual std::shared_ptr<SceneDataBase> DeepCopy() const { return std::make_shared<SceneDataBase>(); }
};

// Data of the gameplay scene "Main".
class MainSceneData : public SceneDataBase {
public:
    int CurrentLevel = 0;            // level number to play (zero-based, not normalised); default 0
    bool ExitToMenuOnTheEnd = true;  // after a won level go to "Menu"; default true
    bool LoopLevel = false;          // replay the same level number after a win; default false

    std::shared_ptr<SceneDataBase> DeepCopy() const override {
        auto copy = std::make_shared<MainSceneData>();
        copy->CurrentLevel = CurrentLevel;
        copy->ExitToMenuOnTheEnd = ExitToMenuOnTheEnd;
        copy->LoopLevel = LoopLevel;
        return copy;
    }
};

// Data of the bonus scene "PowerMeter": the power-meter level to run. Keeps the base DeepCopy.
class PowerMeterData : public SceneDataBase {
public:
    std::shared_ptr<const class LevelData> LevelData;
    // The level number of that record when the stop is started directly (a chosen level), so its events
    // and the run report name it; empty (the map's road): the saved "CurrentLevel" is the stop's number.
    std::optional<int> Level;
};

}  // namespace brawl
