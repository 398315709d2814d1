#pragma once
// The one owner of the world's time scale for everything that stops it for a while: the swipe tutorial,
// the weapon offer, an ad screen, a pause window. Each takes a hold; the world runs at the smallest scale
// any hold asks for, so a window closing never restarts a world that someone else still holds. The scale
// the game ran at before the first hold (1, or a slow motion of its own) comes back after the last. A hold
// is let go by Release or by its destructor (an owner destroyed with its scene), and only ever in the run
// it was taken in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunContext.h"

namespace eng {

// One holder's claim on the time scale (see the top of this file). Move-only; empty when default-made.
class TimeScaleHold {
public:
    TimeScaleHold() = default;
    // Holds the world at `scale` (0 freezes it; negative is taken as 0) in the current run, named for the
    // log and for tests. With no run, the hold is empty.
    explicit TimeScaleHold(std::string holder, float scale = 0.0f);
    ~TimeScaleHold() { Release(); }
    TimeScaleHold(TimeScaleHold&& other) noexcept;
    TimeScaleHold& operator=(TimeScaleHold&& other) noexcept;
    TimeScaleHold(const TimeScaleHold&) = delete;
    TimeScaleHold& operator=(const TimeScaleHold&) = delete;

    // Lets go (a second call does nothing). The time scale becomes what the remaining holds ask for.
    void Release();
    bool IsHeld() const { return id_ != 0; }

    // The names of the current run's holders, oldest first.
    static std::vector<std::string> Holders();
    static std::size_t HolderCount();

private:
    std::uint64_t id_ = 0;
    std::weak_ptr<RunContext*> run_;
};

}  // namespace eng
