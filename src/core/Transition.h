#pragma once
// The record of one transition being carried out, as the callbacks of a state machine see it.

#include <functional>
#include <memory>

#include "core/IStateController.h"
#include "platform/base/EnumNames.h"

namespace brawl {

// What a transition's callbacks can read: where it comes from and goes to, and the data handed across.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class ITransition {
public:
    virtual ~ITransition() = default;

    virtual TState source() const = 0;
    virtual TState destination() const = 0;
    virtual TTrigger trigger() const = 0;
    virtual bool isReentry() const = 0;
    virtual const std::shared_ptr<EnterDataBase>& enterDataBase() const = 0;
    virtual void SetEnterDataBase(std::shared_ptr<EnterDataBase> data) = 0;
    virtual const std::shared_ptr<ExitDataBase>& ExitData() const = 0;
    virtual void SetExitData(std::shared_ptr<ExitDataBase> data) = 0;
};

// One transition, made anew by the machine for each trigger it carries out.
template <eng::NamedEnum TState, eng::NamedEnum TTrigger>
class Transition final : public ITransition<TState, TTrigger> {
public:
    Transition(TState source, TState destination, TTrigger trigger)
        : source_(source), destination_(destination), trigger_(trigger) {}

    TState source() const override { return source_; }
    TState destination() const override { return destination_; }
    TTrigger trigger() const override { return trigger_; }
    bool isReentry() const override { return source_ == destination_; }
    const std::shared_ptr<EnterDataBase>& enterDataBase() const override { return enterDataBase_; }
    void SetEnterDataBase(std::shared_ptr<EnterDataBase> data) override { enterDataBase_ = std::move(data); }
    const std::shared_ptr<ExitDataBase>& ExitData() const override { return exitData_; }
    void SetExitData(std::shared_ptr<ExitDataBase> data) override { exitData_ = std::move(data); }

private:
    TState source_;
    TState destination_;
    TTrigger trigger_;
    std::shared_ptr<EnterDataBase> enterDataBase_;
    std::shared_ptr<ExitDataBase> exitData_;
};

// Builds a state's entry data from the transition (typically from its ExitData); may return null.
template <typename T>
using StateDataDelegate = std::function<std::shared_ptr<EnterDataBase>(T)>;

}  // namespace brawl
