/*
 * Passes calls on a tween handle to the record it names. Each method first looks the record up
 * through Node and does nothing, or returns a neutral value, when there is none. Plain settings
 * and callbacks are written straight into the record, timing settings first ask the system whether
 * they may still change, and sequence building, Kill, Complete and Goto are handed to the system.
 * Settings return a copy of the handle, so calls can be chained even on a stale one.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/TweenNode.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

// Handles hold numbers, not pointers, so each call needs a fresh lookup. A non-null result means
// the system is non-null too, which is why callers test only the record before using s.
TweenNode* Tween::Node(TweenSystem** system) const {
    TweenSystem* s = TweenSystem::FromId(system_);
    if (system != nullptr) *system = s;
    return s != nullptr ? s->Resolve(*this) : nullptr;
}

// ---- settings ---------------------------------------------------------------------------------------------

namespace {

bool Easeable(const TweenNode& n) {
    if (n.kind != TweenNode::Kind::Sequence) return true;
    Debug::Log("tween: a sequence plays its timeline linearly; ease the tweens inside it instead");
    return false;
}

}  // namespace

Tween Tween::SetEase(Ease ease) const {
    if (TweenNode* n = Node(); n && Easeable(*n)) {
        n->ease = ease;
        // Drops a curve set earlier, so it does not stay beside the named ease.
        n->curve.reset();
    }
    return *this;
}

Tween Tween::SetEase(const AnimationCurve& curve) const {
    // The record holds its own constant copy, so later edits to the caller's curve do not reach
    // the tween.
    if (TweenNode* n = Node(); n && Easeable(*n)) n->curve = std::make_shared<const AnimationCurve>(curve);
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    TweenSystem* s = nullptr;
    if (TweenNode* n = Node(&s); n && s->CanChangeTiming(*n, "SetDelay")) n->delay = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    TweenSystem* s = nullptr;
    TweenNode* n = Node(&s);
    if (!n || !s->CanChangeTiming(*n, "SetLoops")) return *this;
    // Only -1 and counts from 1 up pass: 0 and -3 both become 1.
    if (count == 0 || count < -1) {
        Debug::Log("tween: a loop count must be -1 (endless) or at least 1; playing once");
        count = 1;
    }
    if (type == LoopType::Incremental && n->kind == TweenNode::Kind::Sequence) {
        Debug::Log("tween: incremental loops of a sequence play as restarts");
        type = LoopType::Restart;
    }
    n->loops = count;
    n->loopType = type;
    return *this;
}

Tween Tween::SetUpdate(UpdateType type, bool unscaled) const {
    // No timing check here, so the clock of a tween may be switched while it plays.
    if (TweenNode* n = Node()) {
        n->update = type;
        n->unscaled = unscaled;
    }
    return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
    TweenSystem* s = nullptr;
    TweenNode* n = Node(&s);
    if (!n || !s->CanChangeTiming(*n, "SetSpeedBased")) return *this;
    if (n->kind == TweenNode::Kind::Sequence) {
        Debug::Log("tween: a sequence cannot be speed-based; its items set its length");
        return *this;
    }
    n->speedBased = speedBased;
    // durationArg keeps the number given at creation. With 5, speed-based mode sets duration to 0,
    // as 5 is then a speed and not seconds; switching the mode off puts 5 back.
    n->duration = speedBased ? 0.0 : n->durationArg;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    TweenSystem* s = nullptr;
    if (TweenNode* n = Node(&s); n && s->CanChangeTiming(*n, "SetRelative")) n->relative = relative;
    return *this;
}

Tween Tween::From() const {
    TweenSystem* s = nullptr;
    if (TweenNode* n = Node(&s); n && s->CanChangeTiming(*n, "From")) n->from = true;
    return *this;
}

Tween Tween::SetTarget(std::uint64_t targetKey) const {
    if (TweenNode* n = Node()) n->target = targetKey;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (TweenNode* n = Node()) n->autoKill = autoKill;
    return *this;
}

// ---- callbacks --------------------------------------------------------------------------------------------

Tween Tween::OnStart(std::function<void()> fn) const {
    // One slot per event: a second call replaces the first function instead of adding to it. The
    // same holds for the other callback setters below.
    if (TweenNode* n = Node()) n->onStart = std::move(fn);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onUpdate = std::move(fn);
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onStepComplete = std::move(fn);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onComplete = std::move(fn);
    return *this;
}

Tween Tween::OnKill(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onKill = std::move(fn);
    return *this;
}

Tween Tween::OnWaypointChange(std::function<void(int)> fn) const {
    if (TweenNode* n = Node()) n->onWaypointChange = std::move(fn);
    return *this;
}

// ---- sequences --------------------------------------------------------------------------------------------

Tween Tween::Append(Tween tween) const {
    TweenSystem* s = nullptr;
    // The last argument picks the place: 0 for the current end, 1 for the start of the last item
    // added, 2 for the time given in the argument before it.
    if (Node(&s)) s->AddItem(*this, &tween, {}, 0.0, 0);
    return *this;
}

Tween Tween::Join(Tween tween) const {
    TweenSystem* s = nullptr;
    if (Node(&s)) s->AddItem(*this, &tween, {}, 0.0, 1);
    return *this;
}

Tween Tween::Insert(float atTime, Tween tween) const {
    TweenSystem* s = nullptr;
    if (Node(&s)) s->AddItem(*this, &tween, {}, atTime, 2);
    return *this;
}

Tween Tween::AppendInterval(float seconds) const {
    TweenSystem* s = nullptr;
    // The flag tells the two interval calls apart: false adds at the end, true in front, which
    // moves the items already there.
    if (Node(&s)) s->AddInterval(*this, seconds, false);
    return *this;
}

Tween Tween::PrependInterval(float seconds) const {
    TweenSystem* s = nullptr;
    if (Node(&s)) s->AddInterval(*this, seconds, true);
    return *this;
}

Tween Tween::AppendCallback(std::function<void()> fn) const {
    TweenSystem* s = nullptr;
    // A callback is an item without a tween: the null pointer marks it, and it takes the same
    // place codes as Append and Insert.
    if (Node(&s)) s->AddItem(*this, nullptr, std::move(fn), 0.0, 0);
    return *this;
}

Tween Tween::InsertCallback(float atTime, std::function<void()> fn) const {
    TweenSystem* s = nullptr;
    if (Node(&s)) s->AddItem(*this, nullptr, std::move(fn), atTime, 2);
    return *this;
}

// ---- controls ---------------------------------------------------------------------------------------------

void Tween::Kill(bool complete) const {
    TweenSystem* s = nullptr;
    if (TweenNode* n = Node(&s)) s->RequestKill(*n, complete);
}

void Tween::Complete() const {
    TweenSystem* s = nullptr;
    if (TweenNode* n = Node(&s)) s->RequestComplete(*n);
}

void Tween::Pause() const {
    if (TweenNode* n = Node()) {
        if (n->nested) {
            Debug::Log("tween: a tween inside a sequence plays with its sequence; Pause ignored");
            return;
        }
        // Only the flag changes here; the completed loops and the settings in the record stay as
        // they are for Play.
        n->playing = false;
    }
}

void Tween::Play() const {
    if (TweenNode* n = Node()) {
        if (n->nested) {
            Debug::Log("tween: a tween inside a sequence plays with its sequence; Play ignored");
            return;
        }
        n->playing = true;
    }
}

void Tween::Goto(float elapsedFraction) const {
    TweenSystem* s = nullptr;
    if (TweenNode* n = Node(&s)) s->RequestGoto(*n, elapsedFraction);
}

// A result of 0 has two meanings: nothing played yet, or no record left. A tween that finished and
// was auto-killed reads 0, not 1.
float Tween::ElapsedPercentage() const {
    TweenSystem* s = nullptr;
    const TweenNode* n = Node(&s);
    return n ? s->ElapsedPercentage(*n) : 0.0f;
}

bool Tween::IsActive() const {
    return Node() != nullptr;
}

bool Tween::IsPlaying() const {
    TweenSystem* s = nullptr;
    const TweenNode* n = Node(&s);
    return n ? s->IsPlaying(*n) : false;
}

// Also false for a stale handle, so it cannot tell an auto-killed tween from one still running;
// IsActive can.
bool Tween::IsComplete() const {
    const TweenNode* n = Node();
    return n ? n->complete : false;
}

// Falls back to 0 once the record is gone, so read the count while the tween is still alive.
int Tween::CompletedLoops() const {
    const TweenNode* n = Node();
    return n ? n->completedLoops : 0;
}

}  // namespace eng
