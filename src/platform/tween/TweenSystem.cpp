/*
 * Keeps tweens and sequences in reusable slots and moves them along with the frame and fixed-step
 * clocks. Tick walks the root list and hands each due tween to Drive, which plays it forwards or,
 * when the target time lies behind, seeks it back; a sequence drives its nested tweens through the
 * same Drive. User callbacks run in the middle of these walks and may end the tween being driven,
 * so the walks check alive again before going on. Complete and Goto asked for during a drive are
 * stored as pending flags, which AfterRootDrive settles. Ended records stay in place until the
 * outermost BusyScope closes, so references further up the call stack stay valid.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/Log.h"
#include "platform/tween/Easing.h"
#include "platform/tween/PathDriver.h"
#include "platform/tween/ShakeDriver.h"
#include "platform/tween/TweenNode.h"
#include "platform/tween/ValueDriver.h"

namespace eng {
namespace {

// Times closer than this are the same instant. Frame steps arrive as floats (0.02f is 0.0199999996), so fifty
// of them fall short of one second by ~2e-8 s; a tween of 1 s must still end on the fiftieth frame.
constexpr double kEps = 1e-5;  // seconds
constexpr double kInf = TweenNode::kInfinity;
// An endless loop shorter than this would spin a frame away on loop ends.
constexpr double kMinEndlessLoop = 1e-3;  // seconds

// Starts at 1 because a default-made handle carries system 0, which FromId turns down.
std::uint32_t gNextSystemId = 1;

// Live systems by id, so a handle that outlives its system reads as stale instead of dangling.
std::vector<std::pair<std::uint32_t, TweenSystem*>>& Registry() {
    // Built on first use, inside the first TweenSystem constructor that runs, so even a system
    // with static storage finds it ready and is destroyed before it.
    static std::vector<std::pair<std::uint32_t, TweenSystem*>> registry;
    return registry;
}

// Loops are counted from 0, so with Yoyo loops 0, 2, 4 go out and loops 1, 3, 5 come back.
bool IsYoyoReturn(const TweenNode& n, int loop) {
    return n.loopType == Tween::LoopType::Yoyo && (loop & 1) == 1;
}
// The same test for the loop number NextEvent gets from floor, which stays a double and so needs
// no cast to int.
bool IsYoyoReturn(const TweenNode& n, double loop) {
    return n.loopType == Tween::LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
}

}  // namespace

// Frees ended tweens only once nothing is walking the tween lists any more.
class TweenSystem::BusyScope {
public:
    // Scopes nest: Kill opens one and each RequestKill inside it another, so the count goes 1, 2,
    // 1, 0 and Purge runs only at the last step.
    explicit BusyScope(TweenSystem& system) : system_(system) { ++system_.busy_; }
    ~BusyScope() {
        if (--system_.busy_ == 0) system_.Purge();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenSystem& system_;
};

// Ids count upwards and are not handed back, so handles of a destroyed system do not come to name
// a newer one.
TweenSystem::TweenSystem() : id_(gNextSystemId++) {
    Registry().emplace_back(id_, this);
}

TweenSystem::~TweenSystem() {
    auto& registry = Registry();
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [this](const auto& e) { return e.second == this; }),
        registry.end());
    RunContext::Release(&RunContext::Systems::tweens, this, installedIn_);
}

TweenSystem* TweenSystem::Current() {
    return RunContext::Get(&RunContext::Systems::tweens);
}
// The address of installedIn_ goes along so that the destructor can pass what it holds back to
// Release.
void TweenSystem::SetCurrent(TweenSystem* system) {
    RunContext::Install(&RunContext::Systems::tweens, system,
                        system != nullptr ? &system->installedIn_ : nullptr);
}

TweenSystem* TweenSystem::FromId(std::uint32_t id) {
    if (id == 0) return nullptr;
    for (const auto& [key, system] : Registry()) {
        if (key == id) return system;
    }
    return nullptr;
}

// Null for an index past the end, an ended tween or an old generation. A tween in slot 3 with
// generation 5 leaves the slot at generation 6 when it ends, so a handle (3, 5) fails. The alive
// test is needed too: a free slot already holds the generation its next tween will get.
TweenNode* TweenSystem::Get(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    TweenNode* n = slots_[index].get();
    return n->alive && n->generation == generation ? n : nullptr;
}

// Slot and generation mean something only within one system; without the id test, a handle from
// another system could match a tween here by chance.
TweenNode* TweenSystem::Resolve(const Tween& handle) const {
    return handle.system_ == id_ ? Get(handle.index_, handle.generation_) : nullptr;
}

Tween TweenSystem::HandleOf(const TweenNode& node) const {
    return Tween(id_, node.slot, node.generation);
}

TweenNode* TweenSystem::Parent(const TweenNode& node) const {
    return node.nested ? Get(node.parentIndex, node.parentGeneration) : nullptr;
}

// Climbs through nested sequences to the one that Tick drives. The climb ends because AddItem
// refuses to fill a sequence that is itself nested, so a sequence cannot land inside its own
// descendants.
const TweenNode& TweenSystem::Root(const TweenNode& node) const {
    const TweenNode* n = &node;
    while (const TweenNode* p = Parent(*n)) n = p;
    return *n;
}

// Takes the most recently freed slot, or adds one. The new tween begins as a root; if it joins a
// sequence later, its root entry is skipped and then removed by Purge.
TweenNode& TweenSystem::Allocate(OwnerId owner) {
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Each node has its own heap block, so a callback that creates tweens may grow slots_
        // without moving the node being driven.
        slots_.push_back(std::make_unique<TweenNode>());
    }
    TweenNode& n = *slots_[index];
    // The generation outlives the reset. Falling back to 1 would bring old handles to this slot
    // back to life.
    const std::uint32_t generation = n.generation;
    n = TweenNode{};
    n.slot = index;
    n.generation = generation;
    n.alive = true;
    n.owner = owner;
    roots_.push_back({index, generation});
    ++liveCount_;
    return n;
}

void TweenSystem::Purge() {
    std::vector<std::uint32_t> ended;
    // The list is taken over before any node is reset: the reset destroys callbacks and drivers,
    // and a destructor run by that may end further tweens and add to endedSlots_.
    ended.swap(endedSlots_);
    for (std::uint32_t index : ended) {
        TweenNode& n = *slots_[index];
        const std::uint32_t generation = n.generation;
        n = TweenNode{};
        n.slot = index;
        n.generation = generation;
        freeSlots_.push_back(index);
    }
    if (rootsDirty_) {
        rootsDirty_ = false;
        // Drops entries whose tween has ended or moved into a sequence. If a slot was reused
        // meanwhile, the entry with the old generation goes and the one with the new generation
        // stays.
        std::erase_if(roots_, [this](const RootRef& r) {
            const TweenNode* n = Get(r.index, r.generation);
            return n == nullptr || n->nested;
        });
    }
}

int TweenSystem::ActiveCount() const {
    return liveCount_;
}

// ---- creation -------------------------------------------------------------------------------------------

namespace {

template <class T>
void SetUpValue(TweenNode& n, std::function<T()> g, std::function<void(const T&)> s, T end, float duration) {
    n.kind = TweenNode::Kind::Tweener;
    n.driver = std::make_unique<ValueDriver<T>>(std::move(g), std::move(s), end);
    // A negative or NaN duration becomes 0, since std::max returns its first argument when the
    // comparison fails. For a speed-based tween, duration is provisional until Start works it out.
    n.durationArg = std::max(0.0f, duration);
    n.duration = n.durationArg;
}

}  // namespace

template <class T>
Tween TweenSystem::MakeValue(OwnerId owner, std::function<T()> g, std::function<void(const T&)> s, T end,
                             float duration) {
    TweenNode& n = Allocate(owner);
    SetUpValue(n, std::move(g), std::move(s), end, duration);
    return HandleOf(n);
}

// The template body lives in this source file, so these are the value types other files can link
// against; a further type needs its own line here.
template Tween TweenSystem::MakeValue<float>(OwnerId, std::function<float()>,
                                             std::function<void(const float&)>, float, float);
template Tween TweenSystem::MakeValue<glm::vec2>(OwnerId, std::function<glm::vec2()>,
                                                 std::function<void(const glm::vec2&)>, glm::vec2, float);
template Tween TweenSystem::MakeValue<glm::vec3>(OwnerId, std::function<glm::vec3()>,
                                                 std::function<void(const glm::vec3&)>, glm::vec3, float);
template Tween TweenSystem::MakeValue<glm::vec4>(OwnerId, std::function<glm::vec4()>,
                                                 std::function<void(const glm::vec4&)>, glm::vec4, float);
template Tween TweenSystem::MakeValue<glm::quat>(OwnerId, std::function<glm::quat()>,
                                                 std::function<void(const glm::quat&)>, glm::quat, float);

Tween TweenSystem::Sequence(OwnerId owner) {
    TweenNode& n = Allocate(owner);
    n.kind = TweenNode::Kind::Sequence;
    n.ease = Tween::Ease::Linear;
    return HandleOf(n);
}

Tween TweenSystem::Path(OwnerId owner, std::function<glm::vec3()> getter,
                        std::function<void(const glm::vec3&)> setter, std::vector<glm::vec3> waypoints,
                        float duration) {
    TweenNode& n = Allocate(owner);
    n.driver = std::make_unique<PathDriver>(std::move(getter), std::move(setter), std::move(waypoints));
    n.durationArg = std::max(0.0f, duration);
    n.duration = n.durationArg;
    return HandleOf(n);
}

Tween TweenSystem::ShakeRotation(OwnerId owner, std::function<glm::quat()> getter,
                                 std::function<void(const glm::quat&)> setter, float duration,
                                 glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
    TweenNode& n = Allocate(owner);
    n.durationArg = std::max(0.0f, duration);
    n.duration = n.durationArg;
    n.driver =
        std::make_unique<ShakeDriver>(std::move(getter), std::move(setter), static_cast<float>(n.duration),
                                      strength, vibrato, randomness, fadeOut);
    n.ease = Tween::Ease::Linear;
    return HandleOf(n);
}

// ---- sequences --------------------------------------------------------------------------------------------

Tween TweenSystem::AddItem(const Tween& seq, const Tween* child, std::function<void()> callback,
                           double atTime, int mode) {
    // The mode arrives as a plain int, so these values must agree with what the callers pass.
    enum { kAppend = 0, kJoin = 1, kInsert = 2 };
    TweenNode* s = Resolve(seq);
    if (s == nullptr) return seq;
    if (s->kind != TweenNode::Kind::Sequence) {
        Debug::LogError("tween: items can only be added to a sequence");
        return seq;
    }
    // A sequence waiting out its delay has elapsed above 0 and counts as playing. A nested one is
    // closed because its parent has already copied its length and would not notice it growing.
    if (s->started || s->elapsed > 0.0 || s->nested) {
        Debug::LogError("tween: a sequence can only be filled before it plays and before it is nested");
        return seq;
    }
    TweenNode::Item item;
    // Example: append A of 1 s (start 0, duration 1), append B of 2 s (start 1, duration 3), join
    // C of 0.5 s (start 1, duration still 3); the next append starts at 3. A negative insert time
    // is taken as 0.
    item.start = mode == kAppend ? s->duration : mode == kJoin ? s->lastItemStart : std::max(0.0, atTime);
    if (child != nullptr) {
        TweenNode* c = Resolve(*child);
        if (c == nullptr) {
            Debug::Log("tween: an ended tween cannot join a sequence; ignored");
            return seq;
        }
        if (c == s || c->nested || c->started || c->elapsed > 0.0) {
            Debug::LogError("tween: only an unplayed tween that is in no sequence can join one");
            return seq;
        }
        // An endless child would have infinite length, and everything appended after it would
        // start at infinity.
        if (c->loops < 0) {
            Debug::Log("tween: an endless tween inside a sequence plays its loops once");
            c->loops = 1;
        }
        if (c->speedBased) {
            // The sequence lays its items out now, before any start value is known.
            Debug::Log("tween: a speed-based tween inside a sequence takes its duration as seconds");
            c->speedBased = false;
            c->duration = c->durationArg;
        }
        // From here the child is found through its parent. Its entry in roots_ remains until the
        // next Purge, which is why the walks over roots_ test nested.
        c->nested = true;
        c->parentIndex = s->slot;
        c->parentGeneration = s->generation;
        rootsDirty_ = true;
        item.index = c->slot;
        item.generation = c->generation;
        // Must come after the loop and speed changes above, which alter the total. A child with
        // delay 0.5, duration 1 and 2 loops takes 2.5 s.
        item.length = c->Total();
    } else {
        // An item with no callback is read everywhere as a nested tween, so an empty function must
        // not get into the list.
        if (!callback) return seq;
        item.callback = std::move(callback);
    }
    // Set by every kind of item, Insert included: after an insert at 5 s, a Join starts at 5 s as
    // well.
    s->lastItemStart = item.start;
    s->duration = std::max(s->duration, item.start + item.length);
    s->durationArg = s->duration;
    // Kept in start order; items at the same time keep the order they were added in.
    auto at = std::upper_bound(s->items.begin(), s->items.end(), item.start,
                               [](double t, const TweenNode::Item& i) { return t < i.start; });
    s->items.insert(at, std::move(item));
    return seq;
}

Tween TweenSystem::AddInterval(const Tween& seq, double seconds, bool prepend) {
    TweenNode* s = Resolve(seq);
    if (s == nullptr) return seq;
    if (s->kind != TweenNode::Kind::Sequence || s->started || s->elapsed > 0.0 || s->nested) {
        Debug::LogError(
            "tween: intervals can only be added to a sequence before it plays and before it is nested");
        return seq;
    }
    // Written as a negated test so that NaN is turned away along with 0 and negative values.
    if (!(seconds > 0.0)) return seq;
    // Prepending 0.5 s to items at 0 and 1 in a 3 s sequence gives 0.5 and 1.5 in 3.5 s; the equal
    // shift keeps the list sorted. Appending moves only the end, so a Join afterwards still lines
    // up with the last item, not with the gap.
    if (prepend) {
        for (auto& item : s->items) item.start += seconds;
        s->lastItemStart += seconds;
    }
    s->duration += seconds;
    s->durationArg = s->duration;
    return seq;
}

// ---- controls ---------------------------------------------------------------------------------------------

bool TweenSystem::CanChangeTiming(const TweenNode& node, const char* what) const {
    // The elapsed test also catches a tween still in its delay. Nested tweens are locked because
    // the parent laid out its items from their length at the time of joining.
    if (node.started || node.elapsed > 0.0 || node.nested) {
        Debug::Log(std::string("tween: ") + what + " is ignored once a tween has begun or joined a sequence");
        return false;
    }
    return true;
}

void TweenSystem::RequestKill(TweenNode& node, bool complete) {
    // Keeps the slot from being reset and reused while this function and its callers still hold
    // the node.
    BusyScope busy(*this);
    if (node.nested) {
        Debug::Log("tween: a tween inside a sequence ends with its sequence; Kill ignored");
        return;
    }
    if (complete) {
        if (!node.complete) {
            // Asked for from one of the tween's own callbacks. Both flags are needed:
            // pendingComplete plays the tween to its end after the drive, and pendingKill then
            // ends it even when autoKill is off.
            if (node.driving) {
                node.pendingComplete = true;
                node.pendingKill = true;
                return;
            }
            CompleteNow(node);
        } else if (node.alive) {
            // Reached its end in this very step (e.g. killed from its last OnUpdate): report it still.
            FireComplete(node);
        }
    }
    // CompleteNow may already have ended the tween through autoKill; KillNode then returns at its
    // alive test, so onKill does not fire twice.
    KillNode(node, true);
}

void TweenSystem::RequestComplete(TweenNode& node) {
    if (node.nested) {
        Debug::Log("tween: a tween inside a sequence completes with its sequence; Complete ignored");
        return;
    }
    // If the running drive reaches the end by itself, AfterRootDrive just clears the flag.
    if (node.driving) {
        node.pendingComplete = true;
        return;
    }
    BusyScope busy(*this);
    CompleteNow(node);
}

void TweenSystem::RequestGoto(TweenNode& node, float fraction) {
    if (node.nested) {
        Debug::Log("tween: a tween inside a sequence moves with its sequence; Goto ignored");
        return;
    }
    if (node.driving) {
        // Holds a single request: when several Goto calls are made during one drive, the last
        // fraction wins.
        node.hasPendingGoto = true;
        node.pendingGoto = fraction;
        return;
    }
    BusyScope busy(*this);
    GotoNow(node, fraction);
}

float TweenSystem::ElapsedPercentage(const TweenNode& n) const {
    if (!n.started) return 0.0f;
    if (n.complete) return 1.0f;
    const double D = n.duration;
    if (D <= 0.0) return 0.0f;
    const double p = std::max(0.0, n.elapsed - n.delay);
    // Endless tweens measure the current loop: with D = 2, 4 loops done and p = 9, this is (9 - 8)
    // / 2 = 0.5. A finite tween with D = 2, 3 loops and p = 3 is at 3 / 6 = 0.5 of the whole play.
    if (n.loops < 0) return static_cast<float>(std::clamp((p - D * n.completedLoops) / D, 0.0, 1.0));
    return static_cast<float>(std::clamp(p / (D * n.loops), 0.0, 1.0));
}

bool TweenSystem::IsPlaying(const TweenNode& node) const {
    const TweenNode& root = Root(node);
    // Pausing acts on the root, so a nested tween reads as playing or paused with its sequence.
    // Its own complete flag still counts, as it may finish long before the sequence does.
    return root.playing && !root.complete && !node.complete;
}

void TweenSystem::KillAll(bool complete) {
    BusyScope busy(*this);
    // The count is fixed up front, so tweens created by onKill or onComplete callbacks survive
    // this call. Entries are read by index and copied, since such a callback can make roots_
    // reallocate.
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        const RootRef ref = roots_[i];
        TweenNode* n = Get(ref.index, ref.generation);
        if (n != nullptr && !n->nested) RequestKill(*n, complete);
    }
}

int TweenSystem::Kill(std::uint64_t targetKey, bool complete) {
    if (targetKey == 0) return 0;  // tweens without a target are not one group
    BusyScope busy(*this);
    int killed = 0;
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        const RootRef ref = roots_[i];
        TweenNode* n = Get(ref.index, ref.generation);
        if (n == nullptr || n->nested || n->target != targetKey) continue;
        RequestKill(*n, complete);
        // Counts requests: a tween that calls this with complete from its own callback is
        // included, although its end comes only after the current drive.
        ++killed;
    }
    return killed;
}

void TweenSystem::OnOwnerDestroyed(OwnerId owner) {
    if (owner == 0) return;
    BusyScope busy(*this);
    // Goes through the slots rather than the roots because a nested tween may have a different
    // owner from its sequence. When such a child ends alone, its item no longer resolves and the
    // sequence plays on without it. No callbacks are fired, as they may refer to the owner that is
    // going away.
    for (size_t i = 0; i < slots_.size(); ++i) {
        TweenNode& n = *slots_[i];
        if (n.alive && n.owner == owner) KillNode(n, false);
    }
}

void TweenSystem::KillNode(TweenNode& node, bool withCallbacks) {
    if (!node.alive) return;
    // The node is marked dead and its generation raised before any callback runs. A Kill made from
    // onKill therefore finds a stale handle, and nothing can be added to items while the loop
    // below walks them. Children end first, then the sequence fires its own onKill.
    node.alive = false;
    ++node.generation;
    --liveCount_;
    endedSlots_.push_back(node.slot);
    rootsDirty_ = true;
    for (const auto& item : node.items) {
        if (item.callback) continue;
        if (TweenNode* child = Get(item.index, item.generation)) KillNode(*child, withCallbacks);
    }
    if (withCallbacks) Fire(node, &TweenNode::onKill);
}

// ---- playing ----------------------------------------------------------------------------------------------

void TweenSystem::OnFrame(const FrameTime& time) {
    Tick(Tween::UpdateType::Frame, time);
}
void TweenSystem::OnFixedStep(const FrameTime& time) {
    Tick(Tween::UpdateType::Fixed, time);
}

void TweenSystem::Tick(Tween::UpdateType type, const FrameTime& time) {
    BusyScope busy(*this);
    // Tweens created by callbacks are appended past `count` and first move on the next tick.
    const size_t count = roots_.size();
    for (size_t i = 0; i < count; ++i) {
        const RootRef ref = roots_[i];
        TweenNode* n = Get(ref.index, ref.generation);
        // A finished tween with autoKill off stays in the list but is passed over until a Goto
        // takes it back.
        if (n == nullptr || n->nested || n->update != type || !n->playing || n->complete) continue;
        const double dt = n->unscaled ? time.unscaledDeltaTime : time.deltaTime;
        // At time scale 0 a scaled tween is not driven at all, so onUpdate does not fire either.
        if (!(dt > 0.0)) continue;
        // While this is set, Complete and Goto from callbacks are stored instead of starting a
        // second drive inside this one.
        n->driving = true;
        Drive(*n, n->elapsed + dt, true);
        n->driving = false;
        AfterRootDrive(*n);
    }
}

// Settles what callbacks asked for, in a fixed order: complete, then goto, then kill. CompleteNow
// and GotoNow end by calling this again, so each flag is cleared before it is acted on. Goto comes
// before the autoKill test, which lets Goto(0) from OnComplete rewind the tween and keep it alive.
void TweenSystem::AfterRootDrive(TweenNode& n) {
    if (!n.alive) return;
    if (n.pendingComplete && !n.complete) {
        n.pendingComplete = false;
        CompleteNow(n);
        return;
    }
    n.pendingComplete = false;
    if (n.hasPendingGoto) {
        n.hasPendingGoto = false;
        GotoNow(n, n.pendingGoto);
        return;
    }
    if ((n.complete && n.autoKill) || n.pendingKill) KillNode(n, true);
}

void TweenSystem::CompleteNow(TweenNode& n) {
    if (!n.alive || n.complete) return;
    // Gives an endless tween a finite end, since the drive below goes to infinity: with 3 loops
    // done it now has 4 and stops after the current one.
    if (n.loops < 0) n.loops = n.completedLoops + 1;
    n.driving = true;
    Drive(n, kInf, true);
    n.driving = false;
    AfterRootDrive(n);
}

void TweenSystem::GotoNow(TweenNode& n, float fraction) {
    if (!n.alive) return;
    const double f = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
    n.driving = true;
    // Driving to exactly the delay starts the tween. This has to happen before D is read, because
    // a speed-based tween learns its duration in Start.
    if (!n.started) Drive(n, n.delay, false);  // reads the start value now
    if (n.alive) {
        const double D = n.duration;
        // With delay 1, D = 2 and 3 loops, fraction 0.5 gives 1 + 0.5 * 6 = 4, the middle of the
        // second loop. An endless tween with 4 loops done and fraction 0.25 goes to 1 + 4.25 * 2 =
        // 9.5.
        const double target = n.loops < 0 ? n.delay + (n.completedLoops + f) * D
                                          : n.delay + f * D * static_cast<double>(n.loops);
        Drive(n, target, false);
        // A drive without events does not report completion, so it is done here. If the tween had
        // already reported it, completeFired prevents a repeat.
        if (n.alive && n.complete) FireComplete(n);
    }
    n.driving = false;
    AfterRootDrive(n);
}

void TweenSystem::FireComplete(TweenNode& node) {
    if (node.completeFired) return;
    // Set before the callback, so a Kill with complete made inside it does not fire it again.
    // SeekBackward clears it, and a replay reports its end anew.
    node.completeFired = true;
    Fire(node, &TweenNode::onComplete);
}

void TweenSystem::Fire(TweenNode& node, std::function<void()> TweenNode::*callback) {
    if (!(node.*callback)) return;
    // A copy: the callback may replace itself or end its tween while it runs.
    std::function<void()> fn = node.*callback;
    fn();
}

bool TweenSystem::Start(TweenNode& n) {
    n.started = true;
    if (n.kind == TweenNode::Kind::Tweener) {
        // Capture comes before Length, because the distance depends on the start value just read.
        // A distance of 10 units at speed 4 gives 2.5 s per loop.
        if (n.driver) n.driver->Capture(n.relative, n.from);
        if (n.speedBased) {
            if (n.durationArg > 0.0) {
                n.duration = n.driver ? n.driver->Length() / n.durationArg : 0.0;
            } else {
                Debug::LogError("tween: a speed-based tween needs a speed above 0; it ends at once");
                n.duration = 0.0;
            }
        }
    }
    // Tested only now, when a speed-based duration is known.
    if (n.loops < 0 && n.duration < kMinEndlessLoop) {
        Debug::Log("tween: an endless tween shorter than a millisecond per loop plays once");
        n.loops = 1;
    }
    // Lets callbacks at time 0 of a sequence fire on its first pass. The waypoint of -1 below
    // makes a path report point 0 first.
    n.fresh = true;
    n.lastWaypoint = -1;
    Fire(n, &TweenNode::onStart);
    return n.alive;
}

void TweenSystem::Drive(TweenNode& n, double to, bool events) {
    if (!n.alive) return;
    // A target behind by no more than kEps is rounding, not a rewind; the forward functions then
    // find nothing to do.
    if (to < n.elapsed - kEps) {
        SeekBackward(n, to);
        return;
    }
    if (n.kind == TweenNode::Kind::Tweener) {
        DriveTweenerForward(n, to, events);
    } else {
        DriveSequenceForward(n, to, events);
    }
}

void TweenSystem::ApplyAt(TweenNode& n, int loop, double u) {
    if (!n.driver) return;
    double local = std::clamp(u, 0.0, 1.0);
    // Time is mirrored before the ease is applied. A quarter into a return, 0.25 becomes 0.75, and
    // OutQuad gives 0.9375, so the value has barely left the end.
    if (IsYoyoReturn(n, loop)) local = 1.0 - local;
    const float t = static_cast<float>(local);
    const float eased = n.curve ? n.curve->EvaluateNormalized(t) : Easing::Evaluate(n.ease, t);
    n.driver->Apply(eased, n.loopType == Tween::LoopType::Incremental ? loop : 0);
    if (!n.alive) return;
    const int reached = n.driver->WaypointIndex();
    if (reached < 0 || reached == n.lastWaypoint) return;
    // Report every point passed, in the order passed (a yoyo's return counts down).
    const int from = n.lastWaypoint;
    // From point 1 to 3 this reports 2, 3; coming back from 3 to 1 it reports 2, 1; from -1 to 1
    // it reports 0, 1.
    const int step = (from < 0 || reached > from) ? 1 : -1;
    for (int i = from < 0 ? 0 : from + step;; i += step) {
        n.lastWaypoint = i;
        if (n.onWaypointChange) {
            std::function<void(int)> fn = n.onWaypointChange;
            fn(i);
            if (!n.alive) return;
        }
        if (i == reached) break;
    }
}

void TweenSystem::DriveTweenerForward(TweenNode& n, double to, bool events) {
    if (!n.started) {
        // During the delay only the clock moves: no start value is read and onUpdate stays silent.
        if (to < n.delay) {
            n.elapsed = std::max(n.elapsed, to);
            return;
        }
        if (!Start(n)) return;
    } else if (n.complete || to <= n.elapsed) {
        return;
    }
    to = std::min(to, n.Total());
    const double D = n.duration;
    const double p = std::max(0.0, to - n.delay);
    while (true) {
        // One pass per loop touched. With D = 1, 3 loops and a step from 0.9 to 2.25, it shows the
        // ends of loops 0 and 1, fires onStepComplete twice, then applies 0.25 of loop 2; onUpdate
        // fires once at the end.
        const double loopEnd = D * (n.completedLoops + 1);
        if (p >= loopEnd - kEps) {
            // The overshoot carries on: show the loop's end, report it, go on into the next loop.
            ApplyAt(n, n.completedLoops, 1.0);
            if (!n.alive) return;
            ++n.completedLoops;
            if (n.loops >= 0 && n.completedLoops >= n.loops) {
                n.complete = true;
                // Snaps to the exact total, dropping the rounding that kEps let through.
                n.elapsed = n.Total();
                Fire(n, &TweenNode::onUpdate);
                if (events && n.alive) FireComplete(n);
                return;
            }
            if (events) {
                Fire(n, &TweenNode::onStepComplete);
                if (!n.alive) return;
            }
            // A restarted path counts its points from 0 again. A yoyo keeps the last point, from
            // which its return counts down.
            if (n.loopType != Tween::LoopType::Yoyo) n.lastWaypoint = -1;
            // Landing on a loop's end stays there, showing the end value for this step instead of
            // jumping to the next loop's start.
            if (p <= loopEnd + kEps) {
                n.elapsed = n.delay + loopEnd;
                break;
            }
            continue;
        }
        n.elapsed = std::max(n.elapsed, n.delay + p);
        // D is above 0 here: with D = 0 the loop-end test above would have held.
        ApplyAt(n, n.completedLoops, (p - D * n.completedLoops) / D);
        if (!n.alive) return;
        break;
    }
    Fire(n, &TweenNode::onUpdate);
}

void TweenSystem::DriveSequenceForward(TweenNode& n, double to, bool events) {
    if (!n.started) {
        if (to < n.delay) {
            n.elapsed = std::max(n.elapsed, to);
            return;
        }
        // Any time past the delay is still to be played, so the clock is put at the delay and the
        // pass below covers the items from inner time 0.
        n.elapsed = n.delay;
        // Starting may also end the sequence from onStart, hence the result test.
        if (!Start(n)) return;
    } else if (n.complete || (to <= n.elapsed && !n.fresh)) {
        // A fresh sequence is let through even when its clock does not move, because its callbacks
        // at inner time 0 are still waiting.
        return;
    }
    to = std::min(to, n.Total());
    const double D = n.duration;
    double p = std::max(0.0, n.elapsed - n.delay);
    const double pTo = std::max(p, to - n.delay);
    while (true) {
        const int c = n.completedLoops;
        const double loopStart = D * c;
        const double loopEnd = D * (c + 1);
        const bool reachesEnd = pTo >= loopEnd - kEps;
        const double segTo = reachesEnd ? loopEnd : pTo;
        // Turns play time into time inside the loop. With D = 2 and p going from 3 to 3.5, loop 1
        // covers 1 to 1.5; on a yoyo return the items run from 1 back to 0.5.
        const double qa = std::clamp(p - loopStart, 0.0, D);
        const double qb = std::clamp(segTo - loopStart, 0.0, D);
        if (IsYoyoReturn(n, c)) {
            DriveInnerBackward(n, D - qa, D - qb, events);
        } else {
            DriveInnerForward(n, qa, qb, events);
        }
        if (!n.alive) return;
        p = segTo;
        n.elapsed = n.delay + p;
        if (!reachesEnd) break;
        ++n.completedLoops;
        if (n.loops >= 0 && n.completedLoops >= n.loops) {
            n.complete = true;
            n.elapsed = n.Total();
            Fire(n, &TweenNode::onUpdate);
            if (events && n.alive) FireComplete(n);
            return;
        }
        if (events) {
            Fire(n, &TweenNode::onStepComplete);
            if (!n.alive) return;
        }
        if (n.loopType != Tween::LoopType::Yoyo) {
            // Rewinds the last items first, so where several tweens move the same property, the
            // earliest one writes last and its start value stands.
            SeekChildren(n, 0.0, true);
            if (!n.alive) return;
            n.fresh = true;
        }
        if (pTo <= loopEnd + kEps) break;
    }
    Fire(n, &TweenNode::onUpdate);
}

double TweenSystem::NextEvent(const TweenNode& node, double localTime) const {
    if (localTime < node.delay - kEps) return node.delay;  // the start
    const double D = node.duration;
    if (D <= 0.0) return kInf;
    const double p = localTime - node.delay;
    const double endP = node.loops < 0 ? kInf : D * node.loops;
    if (p >= endP - kEps) return kInf;
    // kEps pushes a time just short of a loop's end into the next loop; otherwise the same end
    // would be returned again and the caller would make no headway.
    const double k = std::floor((p + kEps) / D);
    double best = node.delay + (k + 1.0) * D;  // the end of the current loop
    // Inside a sequence playing forwards, its items' events count too (so siblings interleave in time order).
    // During a yoyo return only the loop's end matters: nested tweens fire nothing backwards.
    if (node.kind == TweenNode::Kind::Sequence && !IsYoyoReturn(node, k)) {
        const double e = NextInnerEvent(node, p - k * D);
        if (e < kInf) best = std::min(best, node.delay + k * D + e);
    }
    return best;
}

double TweenSystem::NextInnerEvent(const TweenNode& node, double innerTime) const {
    double best = kInf;
    for (const auto& item : node.items) {
        if (item.callback) {
            if (item.start > innerTime + kEps) best = std::min(best, item.start);
            continue;
        }
        const TweenNode* child = Get(item.index, item.generation);
        if (child == nullptr) continue;
        // Negative for a child that has not begun, and NextEvent then answers with its start: an
        // item at 2 s without delay, asked at 1 s, gives -1, then 0, and so 2.
        const double lt = innerTime - item.start;
        if (lt >= item.length - kEps) continue;
        const double e = NextEvent(*child, lt);
        if (e < kInf) best = std::min(best, item.start + e);
    }
    return best;
}

void TweenSystem::DriveInnerForward(TweenNode& n, double from, double to, bool events) {
    double t = from;
    bool first = true;
    while (true) {
        // A callback exactly at the starting time normally fired in the pass that arrived there,
        // so it fires here only when fresh. With callbacks at 0 and 0.5 and a step from 0 to 0.6,
        // the first pass fires both and the second fires neither.
        const bool atStart = first && n.fresh;
        // Step to the next instant at which anything inside happens, so callbacks fire in time order.
        const double te = std::max(t, std::min(to, NextInnerEvent(n, t)));
        for (size_t i = 0; i < n.items.size(); ++i) {
            const TweenNode::Item& item = n.items[i];
            if (item.callback) {
                const bool crossed =
                    item.start > t + kEps ? item.start <= te + kEps : (atStart && item.start >= t - kEps);
                if (events && crossed) {
                    std::function<void()> fn = item.callback;
                    fn();
                    if (!n.alive) return;
                }
                continue;
            }
            TweenNode* child = Get(item.index, item.generation);
            if (child == nullptr) continue;
            // Leaves out children that begin after this stretch or were over before it.
            if (item.start > te + kEps || item.start + item.length < t - kEps) continue;
            Drive(*child, std::clamp(te - item.start, 0.0, item.length), events);
            if (!n.alive) return;
        }
        // A silent pass of no length, as from Goto(0), keeps fresh set, so the callbacks at the
        // start fire once play goes on. A silent pass that moves skips them for good.
        if (first && (events || te > t)) n.fresh = false;
        first = false;
        if (te >= to - kEps) break;
        t = te;
    }
}

void TweenSystem::DriveInnerBackward(TweenNode& n, double from, double to, bool events) {
    double t = from;
    while (true) {
        double te = to;
        if (events) {
            for (const auto& item : n.items) {
                // Stops at the latest callback still ahead on the way down. From 1 to 0.2 with
                // callbacks at 0.4 and 0.8, the stops are 0.8, 0.4 and 0.2.
                if (item.callback && item.start < t - kEps && item.start > te) te = item.start;
            }
        }
        for (size_t i = n.items.size(); i-- > 0;) {
            const TweenNode::Item& item = n.items[i];
            if (item.callback) {
                // A callback exactly at t is left out: one at the sequence's very end fires on the
                // way out and is not repeated as the return begins.
                if (events && item.start < t - kEps && item.start >= te - kEps) {
                    std::function<void()> fn = item.callback;
                    fn();
                    if (!n.alive) return;
                }
                continue;
            }
            TweenNode* child = Get(item.index, item.generation);
            // A child that never started has read no start value, so there is nothing to take it
            // back to.
            if (child == nullptr || !child->started) continue;
            if (item.start > t + kEps || item.start + item.length < te - kEps) continue;
            // Nested tweens go back without events, so just the sequence's own callbacks fire on a
            // return.
            Drive(*child, std::clamp(te - item.start, 0.0, item.length), false);
            if (!n.alive) return;
        }
        if (te <= to + kEps) break;
        t = te;
    }
}

// Puts the started children at an inner time without firing the sequence's callback items. Each
// target is clamped to the child's own span, so one that begins later lands on its start.
void TweenSystem::SeekChildren(TweenNode& n, double innerTime, bool reverseOrder) {
    const size_t count = n.items.size();
    for (size_t k = 0; k < count; ++k) {
        const TweenNode::Item& item = n.items[reverseOrder ? count - 1 - k : k];
        if (item.callback) continue;
        TweenNode* child = Get(item.index, item.generation);
        if (child == nullptr || !child->started) continue;
        Drive(*child, std::clamp(innerTime - item.start, 0.0, item.length), false);
        if (!n.alive) return;
    }
}

void TweenSystem::SeekBackward(TweenNode& n, double to) {
    // Cleared so that the tween can play again and report its end again. started stays set: even a
    // rewind into the delay keeps the start value read earlier and does not fire onStart again.
    n.complete = false;
    n.completeFired = false;
    const double target = std::max(0.0, to);
    n.elapsed = target;
    if (!n.started) return;
    const double D = n.duration;
    const double p = std::max(0.0, target - n.delay);
    int c = 0;
    // A time right on a boundary belongs to the loop that ends there. With D = 1, p = 2 gives loop
    // 1 at u = 1, the end of the second loop, and p = 1.5 gives loop 1 at u = 0.5.
    if (D > 0.0 && p > 0.0) c = static_cast<int>(std::ceil(p / D - kEps)) - 1;
    c = std::max(c, 0);
    if (n.loops >= 0) c = std::min(c, n.loops - 1);
    n.completedLoops = c;
    const double u = D > 0.0 ? std::clamp((p - D * c) / D, 0.0, 1.0) : 0.0;
    if (n.kind == TweenNode::Kind::Tweener) {
        // Back at the very start (a rewind, a restarting parent): the path begins anew rather than
        // counting back through its waypoints.
        if (p <= 0.0) n.lastWaypoint = -1;
        ApplyAt(n, c, u);
    } else {
        const bool back = IsYoyoReturn(n, c);
        SeekChildren(n, back ? D * (1.0 - u) : D * u, true);
        // Only the beginning of an outward loop has callbacks at inner time 0 still to fire; a
        // yoyo return begins at the other end.
        n.fresh = !back && u <= 0.0;
    }
    if (n.alive) Fire(n, &TweenNode::onUpdate);
}

}  // namespace eng
