/*
 * Cancels by comparing generation numbers in one shared registry. A source claims a slot and
 * copies the slot's generation into its tokens; cancelling advances the generation and frees the
 * slot. Tokens hold only numbers, so they can outlive their source.
 */
#include "platform/async/CancellationSource.h"

#include <cassert>
#include <utility>
#include <vector>

namespace eng {
namespace {

// One generation per slot; a token is cancelled once its slot's generation has moved past its own. Slots
// are reused by later sources, whose tokens carry the newer generation.
struct Registry {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
};

Registry& Slots() {
    static Registry registry;
    return registry;
}

}  // namespace

bool CancellationToken::IsCancellationRequested() const {
    if (index_ == kNever) return false;
    if (index_ == kAlways) return true;
    return Slots().generations[index_] != generation_;
}

CancellationSource::CancellationSource() {
    Registry& r = Slots();
    if (!r.freeSlots.empty()) {
        index_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(r.generations.size());
        assert(index_ < CancellationToken::kAlways);
        r.generations.push_back(0);
    }
    generation_ = r.generations[index_];
}

CancellationSource::~CancellationSource() {
    Cancel();
}

// The moved-from source is marked cancelled so its destructor does not index the registry with
// `kNever`. Tokens already given out now follow the new owner.
CancellationSource::CancellationSource(CancellationSource&& other) noexcept
    : index_(std::exchange(other.index_, CancellationToken::kNever)),
      generation_(other.generation_),
      cancelled_(std::exchange(other.cancelled_, true)) {}

CancellationSource& CancellationSource::operator=(CancellationSource&& other) noexcept {
    if (this != &other) {
        // Ends the old tokens before their slot index is overwritten.
        Cancel();
        index_ = std::exchange(other.index_, CancellationToken::kNever);
        generation_ = other.generation_;
        cancelled_ = std::exchange(other.cancelled_, true);
    }
    return *this;
}

CancellationToken CancellationSource::Token() const {
    if (cancelled_) return CancellationToken(CancellationToken::kAlways, 0);
    return CancellationToken(index_, generation_);
}

void CancellationSource::Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    Registry& r = Slots();
    // For example, a source in slot 3 at generation 0 moves it to 1, so its tokens no longer
    // match; the next source there issues tokens with 1.
    ++r.generations[index_];
    r.freeSlots.push_back(index_);
    index_ = CancellationToken::kNever;
}

}  // namespace eng
