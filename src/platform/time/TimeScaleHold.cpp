#include "platform/time/TimeScaleHold.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {

struct Holds {
    struct Entry {
        std::uint64_t id;
        std::string holder;
        float scale;
    };
    std::vector<Entry> entries;
    std::uint64_t lastId = 0;
    float free = 1.0f;  // the scale the game ran at before the first hold, given back after the last
};

// Writes the scale the holds ask for: the smallest of them, or the free scale with none.
void Apply(RunContext& run) {
    const Holds& holds = run.State<Holds>();
    if (holds.entries.empty()) {
        run.clock.timeScale = holds.free;
        return;
    }
    float scale = holds.entries.front().scale;
    for (const Holds::Entry& e : holds.entries) scale = std::min(scale, e.scale);
    run.clock.timeScale = scale;
}

}  // namespace

TimeScaleHold::TimeScaleHold(std::string holder, float scale) {
    RunContext* run = RunContext::Current();
    if (run == nullptr) return;
    Holds& holds = run->State<Holds>();
    if (holds.entries.empty()) holds.free = run->clock.timeScale;
    id_ = ++holds.lastId;
    holds.entries.push_back({id_, std::move(holder), scale < 0.0f ? 0.0f : scale});
    run_ = run->Liveness();
    Apply(*run);
}

TimeScaleHold::TimeScaleHold(TimeScaleHold&& other) noexcept
    : id_(std::exchange(other.id_, 0)), run_(std::move(other.run_)) {}

TimeScaleHold& TimeScaleHold::operator=(TimeScaleHold&& other) noexcept {
    if (this != &other) {
        Release();
        id_ = std::exchange(other.id_, 0);
        run_ = std::move(other.run_);
    }
    return *this;
}

void TimeScaleHold::Release() {
    const std::uint64_t id = std::exchange(id_, 0);
    if (id == 0) return;
    auto alive = run_.lock();
    run_.reset();
    if (!alive) return;  // the run ended first: its clock went with it
    RunContext& run = **alive;
    Holds* holds = run.FindState<Holds>();
    if (holds == nullptr) return;
    std::erase_if(holds->entries, [id](const Holds::Entry& e) { return e.id == id; });
    Apply(run);
}

std::vector<std::string> TimeScaleHold::Holders() {
    std::vector<std::string> names;
    if (RunContext* run = RunContext::Current()) {
        if (const Holds* holds = run->FindState<Holds>())
            for (const Holds::Entry& e : holds->entries) names.push_back(e.holder);
    }
    return names;
}

std::size_t TimeScaleHold::HolderCount() {
    return Holders().size();
}

}  // namespace eng
