#include "platform/ads/AdNetwork.h"

#include "platform/base/RunContext.h"

namespace eng {
namespace {

// Each run has its own network (the app's, a test's); it ends with the run.
struct CurrentNetwork {
    std::unique_ptr<AdNetwork> network;
};

std::unique_ptr<AdNetwork>* NetworkSlot() {
    RunContext* run = RunContext::Current();
    return run != nullptr ? &run->State<CurrentNetwork>().network : nullptr;
}

}  // namespace

AdNetwork* AdNetwork::Current() {
    std::unique_ptr<AdNetwork>* slot = NetworkSlot();
    return slot != nullptr ? slot->get() : nullptr;
}

std::unique_ptr<AdNetwork> AdNetwork::InstallCurrent(std::unique_ptr<AdNetwork> network) {
    std::unique_ptr<AdNetwork>* slot = NetworkSlot();
    if (slot == nullptr) return network;  // no run to install into: handed back unused
    std::unique_ptr<AdNetwork> previous = std::move(*slot);
    *slot = std::move(network);
    return previous;
}

}  // namespace eng
