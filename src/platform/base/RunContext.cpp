#include "platform/base/RunContext.h"

#include <atomic>

namespace eng {

RunContext::RunContext() : alive_(std::make_shared<RunContext*>(this)) {
    if (current_ != nullptr) previous_ = current_->Liveness();
    current_ = this;
}

RunContext::~RunContext() {
    ClearStates();
    alive_.reset();
    if (current_ == this) {
        auto previous = previous_.lock();
        current_ = previous ? *previous : nullptr;
    }
}

void RunContext::ClearStates() {
    // A state's destructor may reach another state: take each out before it goes.
    while (!order_.empty()) {
        const std::size_t index = order_.back();
        order_.pop_back();
        if (index < states_.size()) {
            std::unique_ptr<BoxBase> box = std::move(states_[index]);
            box.reset();
        }
    }
    states_.clear();
}

std::size_t RunContext::NextTypeIndex() {
    // A process-wide table of state types, like the component registry; it holds no run's state.
    static std::atomic<std::size_t> next{0};
    return next++;
}

}  // namespace eng
