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

#include "platform/base/Object.h"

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
// machine. The machine holds it weakly: once the controller is gone (or, for a scene component,
// destroyed) the machine no longer calls it.
class IStateController {
public:
    IStateController() : life_(std::make_shared<char>()) {}
    // A copy is a controller of its own, with its own lifetime.
    IStateController(const IStateController&) : IStateController() {}
    IStateController& operator=(const IStateController&) { return *this; }
    virtual ~IStateController() = default;

    // Reads as expired once this controller is gone.
    std::weak_ptr<const void> Lifetime() const { return life_; }

    // The state was entered; `data` is what the state's data delegate produced, or null.
    virtual void OnEntered(EnterDataBase* data) = 0;
    // The state is being left; the result (may be null) is the transition's ExitData.
    virtual std::shared_ptr<ExitDataBase> OnExited() = 0;

private:
    std::shared_ptr<char> life_;
};

// A machine's hold on a state's controller: reads as null once the controller is gone or, when it is a
// scene object, destroyed (marked, even before it is freed at the end of the frame).
class ControllerBinding {
public:
    ControllerBinding() = default;
    explicit ControllerBinding(IStateController* controller)
        : controller_(controller),
          life_(controller != nullptr ? controller->Lifetime() : std::weak_ptr<const void>{}) {
        if (const auto* object = dynamic_cast<const eng::Object*>(controller)) objectId_ = object->Id();
    }
    IStateController* Get() const {
        if (controller_ == nullptr || life_.expired()) return nullptr;
        if (objectId_ != 0 && eng::Object::Resolve(objectId_) == nullptr) return nullptr;
        return controller_;
    }
    // True when a controller was bound, alive or not.
    bool Bound() const { return controller_ != nullptr; }

private:
    IStateController* controller_ = nullptr;
    std::weak_ptr<const void> life_;
    eng::OwnerId objectId_ = 0;
};

}  // namespace brawl
