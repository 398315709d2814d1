#pragma once
// The contract between a state machine and the objects that run its states, and the data handed between
// them.
//
// Ownership of the handed data: a state's data delegate returns its EnterData as
// std::shared_ptr<EnterDataBase>, and a controller's OnExited returns its ExitData as
// std::shared_ptr<ExitDataBase>. The transition being carried out holds both, so the destination's data
// delegate can read the ExitData the leaving controller returned. OnEntered receives a borrowed pointer that
// is valid for the duration of the call; a controller copies out what it needs to keep. Everything is freed
// when the last holder (the transition, or a callback that kept one of the shared_ptrs) lets go.

#include <memory>

namespace brawl {

// Base of a controller's entry data (e.g. LevelBuilder::EnterData); receivers dynamic_cast to their type.
class EnterDataBase {
public:
    virtual ~EnterDataBase() = default;
};

// Base of a controller's exit data (e.g. EndGame::ExitData); readers dynamic_cast to the type they expect.
class ExitDataBase {
public:
    virtual ~ExitDataBase() = default;
};

// Runs one state of a machine: told when the state is entered and left. Owned by the scene, never by the
// machine; it must outlive the machine it is bound to (both belong to the same scene).
class IStateController {
public:
    virtual ~IStateController() = default;

    // The state was entered; `data` is what the state's data delegate produced, or null.
    virtual void OnEntered(EnterDataBase* data) = 0;
    // The state is being left; the result (may be null) is the transition's ExitData.
    virtual std::shared_ptr<ExitDataBase> OnExited() = 0;
};

}  // namespace brawl
