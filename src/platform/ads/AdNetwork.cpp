#include "platform/ads/AdNetwork.h"

namespace eng {
namespace {

std::unique_ptr<AdNetwork>& CurrentSlot() {
    static std::unique_ptr<AdNetwork> current;
    return current;
}

}  // namespace

AdNetwork* AdNetwork::Current() {
    return CurrentSlot().get();
}

std::unique_ptr<AdNetwork> AdNetwork::InstallCurrent(std::unique_ptr<AdNetwork> network) {
    std::unique_ptr<AdNetwork> previous = std::move(CurrentSlot());
    CurrentSlot() = std::move(network);
    return previous;
}

}  // namespace eng
