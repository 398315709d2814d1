/*
 * Runs coroutines in reusable slots and resumes each one when the wait it parked on is met. Start
 * puts a frame into a slot and runs it at once; awaiters called from inside the frame record the
 * wait in the slot, and Run returns once the routine has parked or ended. OnFixedStep and OnFrame
 * walk order_ in start order, resume what is due, then drain the routines whose awaited routine
 * has ended. Endings go through Finish, which raises the slot's generation so that old handles
 * stop matching. Running routine code can grow slots_, so a Slot reference must be fetched again
 * afterwards.
 */
#include "platform/async/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>
#include <utility>

#include "platform/base/Log.h"

namespace eng {
namespace {

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// Destroys a chain of frames from the innermost outwards, iteratively: a parent still holds the frame of
// the child it awaits only as a plain handle, so the order is free and the stack stays flat.
void DestroyChain(Co::Handle leaf) {
    while (leaf) {
        // The parent link lives in the frame, so it has to be read before the frame is destroyed.
        Co::Handle parent = leaf.promise().parent;
        leaf.destroy();
        leaf = parent;
    }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    assert(depth_ == 0 && "a routine scheduler destroyed from inside one of its routines");
    // Silently, like an owner's destruction; routines started by the destructors go too.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].live) Finish(i);
    }
    RunContext::Release(&RunContext::Systems::routines, this, installedIn_);
}

RoutineScheduler* RoutineScheduler::Current() {
    return RunContext::Get(&RunContext::Systems::routines);
}

void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) {
    RunContext::Install(&RunContext::Systems::routines, scheduler,
                        scheduler != nullptr ? &scheduler->installedIn_ : nullptr);
}

RoutineHandle RoutineScheduler::Start(OwnerId owner, Co routine) {
    assert(routine.IsValid() && "starting a Co that was already started or awaited");
    // A dying owner gets an empty handle, and the routine parameter destroys the frame unrun.
    if (!routine.IsValid() || IsDying(owner)) return {};

    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        assert(index != RoutineHandle::kNoIndex);
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.live = true;
    s.running = false;
    s.killRequested = false;
    s.kind = WaitKind::None;
    s.owner = owner;
    s.root = s.leaf = routine.Release();
    s.root.promise().scheduler = this;
    s.root.promise().slot = index;
    s.waiters.clear();
    ++liveCount_;
    // Taken before Run: a routine that ends during its first run raises the slot's generation, so
    // the caller then holds a handle that correctly reads as not running.
    const RoutineHandle handle = HandleOf(index);
    order_.push_back(handle);
    byOwner_[owner].push_back(index);
    Run(index);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    End(handle.index);
}

void RoutineScheduler::StopAll(OwnerId owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // Destructors run while stopping may start or stop routines: work from a copy.
    std::vector<RoutineHandle> handles;
    // Handles rather than slot indexes: if a slot is freed and reused during the loop, the
    // generation no longer matches and Stop leaves the new routine alone.
    for (std::uint32_t index : it->second) handles.push_back(HandleOf(index));
    for (RoutineHandle h : handles) Stop(h);
}

// A routine with a pending kill already counts as ended here, although its frame still exists.
// LiveSlot still returns its slot.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.index >= slots_.size()) return false;
    const Slot& s = slots_[handle.index];
    return s.live && s.generation == handle.generation && !s.killRequested;
}

void RoutineScheduler::OnOwnerDestroyed(OwnerId owner) {
    if (byOwner_.find(owner) == byOwner_.end()) return;
    // Until its last routine is gone, the owner starts nothing new (a destructor or the still-running
    // routine could otherwise leave a routine behind that outlives its owner).
    if (!IsDying(owner)) dyingOwners_.push_back(owner);
    StopAll(owner);
    // A routine that is executing right now was only marked by StopAll and is still listed, so the
    // owner stays dying until Finish removes that entry.
    if (byOwner_.find(owner) == byOwner_.end()) ForgetDying(owner);
}

void RoutineScheduler::OnInput(const FrameTime&) {
    BeginFrameIfNeeded();
}

// The first phase after an OnFrame advances the counter, so input, fixed steps and OnFrame share
// one number. After OnFrame of frame 5, the next OnInput makes it 6, and two fixed steps leave it
// at 6.
void RoutineScheduler::BeginFrameIfNeeded() {
    if (!frameTicked_) return;
    ++frame_;
    frameTicked_ = false;
}

void RoutineScheduler::OnFixedStep(const FrameTime&) {
    assert(depth_ == 0 && "the scheduler ticked from inside a routine");
    BeginFrameIfNeeded();
    ++step_;
    const std::uint64_t step = step_;
    // Indexed, because a resumed routine may start others and grow order_.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Slot* s = LiveSlot(order_[i]);
        // A wait begun during step 7 has beganStep 7 and is passed over until step 8; otherwise a
        // routine looping on fixed steps could be resumed by the step in which it parked.
        if (!s || s->running || s->kind != WaitKind::NextFixedStep || s->beganStep >= step) continue;
        Resume(order_[i].index, true);
    }
    Drain();
}

void RoutineScheduler::OnFrame(const FrameTime& time) {
    assert(depth_ == 0 && "the scheduler ticked from inside a routine");
    BeginFrameIfNeeded();
    const std::uint64_t frame = frame_;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t index = order_[i].index;
        Slot* s = LiveSlot(order_[i]);
        // A wait begun in a fixed step of this frame is also left for the next frame, so a timed
        // wait does not count the delta of the frame it began in.
        if (!s || s->running || s->beganFrame >= frame) continue;
        switch (s->kind) {
            case WaitKind::NextFrame:
                Resume(index, true);
                break;
            case WaitKind::ScaledTime:
            case WaitKind::UnscaledTime:
                // Checked before time is added, so a wait cancelled in the frame in which it would
                // have run out still counts as cancelled.
                if (s->token.IsCancellationRequested()) {
                    Cancel(index);
                    break;
                }
                s->elapsed += s->kind == WaitKind::ScaledTime ? time.deltaTime : time.unscaledDeltaTime;
                // The tolerance lets a wait end on the frame where rounding leaves the summed
                // deltas just short of the duration.
                if (s->elapsed + Wait::kTimeTolerance >= s->duration) Resume(index, true);
                break;
            case WaitKind::Condition:
                if (s->token.IsCancellationRequested()) {
                    Cancel(index);
                    break;
                }
                TestCondition(index);
                break;
            default:
                break;
        }
    }
    frameTicked_ = true;
    Drain();
    // Ended routines leave order_ only here, because erasing during a walk would shift the entries
    // under its index. Until then LiveSlot filters them out.
    std::erase_if(order_, [this](RoutineHandle h) { return LiveSlot(h) == nullptr; });
}

RoutineScheduler::Slot* RoutineScheduler::LiveSlot(RoutineHandle handle) {
    if (handle.index >= slots_.size()) return nullptr;
    Slot& s = slots_[handle.index];
    return s.live && s.generation == handle.generation ? &s : nullptr;
}

// Resumes the innermost frame until the routine parks, ends or is killed. A parent awaiting a
// child that never waits takes three turns of this loop (parent, child, parent) within one call,
// so deep chains do not deepen the stack.
void RoutineScheduler::Run(std::uint32_t index) {
    ++depth_;
    slots_[index].running = true;
    bool parked = false;
    for (;;) {
        // Tested on each turn because destructors run by leaf.destroy() below may have stopped
        // this routine.
        if (slots_[index].killRequested) break;
        // Not const: older libraries resume only a non-const handle.
        Co::Handle leaf = slots_[index].leaf;
        slots_[index].kind = WaitKind::None;
        leaf.resume();
        // The routine may have started others meanwhile: slots_ may have moved.
        Slot& s = slots_[index];
        if (s.killRequested) break;
        if (leaf.done()) {
            const Co::Handle parent = leaf.promise().parent;
            if (!parent) break;  // the routine has finished
            parent.promise().waitError = std::exchange(leaf.promise().error, nullptr);
            // Set before the child is destroyed, since its destructors may start routines and move
            // slots_, leaving s dangling.
            s.leaf = parent;
            leaf.destroy();  // runs the child's parameters' destructors
            continue;
        }
        // EnterChild has already made the child the leaf, so the next turn starts it.
        if (s.kind == WaitKind::Child) continue;
        assert(s.kind != WaitKind::None);
        parked = true;
        break;
    }
    slots_[index].running = false;
    if (!parked) Finish(index);
    --depth_;
}

void RoutineScheduler::Resume(std::uint32_t index, bool completed) {
    slots_[index].leaf.promise().waitCompleted = completed;
    Run(index);
}

// Without continueOnCancel the whole routine ends, including the parents awaiting the cancelled
// leaf.
void RoutineScheduler::Cancel(std::uint32_t index) {
    if (slots_[index].continueOnCancel) {
        Resume(index, false);
    } else {
        End(index);
    }
}

void RoutineScheduler::TestCondition(std::uint32_t index) {
    // The predicate is the routine's own code: while it runs, a stop of the routine is deferred (its frame
    // holds the predicate).
    ++depth_;
    slots_[index].running = true;
    // Copied out of the slot, because the predicate may start routines and move slots_ while it
    // runs.
    const Wait::ConditionRef condition = slots_[index].condition;
    bool value = false;
    std::exception_ptr error;
    try {
        value = condition();
    } catch (...) {
        error = std::current_exception();
    }
    Slot& s = slots_[index];
    s.running = false;
    --depth_;
    // A stop requested by the predicate wins over both its result and its exception.
    if (s.killRequested) {
        Finish(index);
    } else if (error) {
        s.leaf.promise().waitError = error;
        Run(index);
    } else if (value == s.until) {
        Resume(index, true);
    }
}

// A frame that is executing cannot be destroyed, so the kill is only noted; Run or TestCondition
// finishes the routine once control is back.
void RoutineScheduler::End(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.running) {
        s.killRequested = true;
    } else {
        Finish(index);
    }
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    assert(s.live && !s.running);
    // Taken before the generation is raised, so it still equals the target stored by the waiters.
    // With slot 3 at generation 4, waiters hold {3, 4} while the slot moves on to 5.
    const RoutineHandle ended = HandleOf(index);
    const OwnerId owner = s.owner;
    const Co::Handle root = s.root;
    const Co::Handle leaf = s.leaf;
    std::vector<RoutineHandle> waiters = std::move(s.waiters);
    s.waiters.clear();
    s.live = false;
    s.killRequested = false;
    s.kind = WaitKind::None;
    s.root = s.leaf = {};
    ++s.generation;
    --liveCount_;

    auto it = byOwner_.find(owner);
    if (it != byOwner_.end()) {
        std::erase(it->second, index);
        if (it->second.empty()) {
            byOwner_.erase(it);
            ForgetDying(owner);
        }
    }

    // Read before the frames go. Only an exception that no parent caught reaches the root, and a
    // routine stopped while suspended is not done, so it logs nothing.
    if (root.done() && root.promise().error) {
        Debug::LogError("routine of owner " + std::to_string(owner) +
                        " ended by an exception: " + Describe(root.promise().error));
    }
    // Destructors of the routine's locals run here and may use the scheduler; the slot is already free of
    // the routine and is handed out again only afterwards.
    DestroyChain(leaf);
    freeSlots_.push_back(index);

    for (RoutineHandle w : waiters) {
        Slot* ws = LiveSlot(w);
        // A waiter stopped in the meantime fails LiveSlot. The others are queued, not resumed,
        // because Finish may itself be running inside another routine.
        if (ws && ws->kind == WaitKind::Routine && ws->target == ended) {
            ws->kind = WaitKind::Ready;
            ready_.push_back(w);
        }
    }
}

void RoutineScheduler::Drain() {
    // Resuming one waiter can end routines with waiters of their own: a queue, not recursion.
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        // If C awaits B and B awaits A, the end of A queues B; should B end when resumed, C is
        // appended and served in this same pass.
        Slot* s = LiveSlot(ready_[i]);
        if (s && !s->running && s->kind == WaitKind::Ready) Resume(ready_[i].index, true);
    }
    ready_.clear();
}

bool RoutineScheduler::IsDying(OwnerId owner) const {
    return std::find(dyingOwners_.begin(), dyingOwners_.end(), owner) != dyingOwners_.end();
}

void RoutineScheduler::ForgetDying(OwnerId owner) {
    std::erase(dyingOwners_, owner);
}

// ---- called by the awaiters, from inside the running routine ----------------------------------------

RoutineScheduler::Slot& RoutineScheduler::Begin(Co::Handle routine) {
    Slot& s = slots_[routine.promise().slot];
    assert(s.running && s.leaf == routine);
    // The ticks compare these stamps with their own counters to tell old waits from ones begun
    // during the current tick.
    s.beganFrame = frame_;
    s.beganStep = step_;
    routine.promise().waitCompleted = true;
    routine.promise().waitError = nullptr;
    return s;
}

// The child shares its parent's slot, so one slot and one handle cover the whole chain. The parent
// link is how Run finds its way back when the child is done.
void RoutineScheduler::EnterChild(Co::Handle parent, Co::Handle child) {
    Slot& s = slots_[parent.promise().slot];
    assert(s.running && s.leaf == parent);
    child.promise().scheduler = this;
    child.promise().slot = parent.promise().slot;
    child.promise().parent = parent;
    s.leaf = child;
    s.kind = WaitKind::Child;
}

bool RoutineScheduler::AwaitRoutine(Co::Handle waiter, RoutineHandle target) {
    const std::uint32_t self = waiter.promise().slot;
    // Returning false lets the waiter carry on without suspending; that covers ended, empty and
    // kill-requested targets.
    if (!IsRunning(target)) return false;
    assert(target != HandleOf(self) && "a routine awaits its own handle: it would never end");
    if (target == HandleOf(self)) return false;
    Slot& s = Begin(waiter);
    s.kind = WaitKind::Routine;
    s.target = target;
    slots_[target.index].waiters.push_back(HandleOf(self));
    return true;
}

void RoutineScheduler::Park(Co::Handle routine, WaitKind kind) {
    Begin(routine).kind = kind;
}

// A duration of zero still waits for a later frame, because OnFrame compares beganFrame before it
// looks at the time.
void RoutineScheduler::ParkTime(Co::Handle routine, double seconds, bool unscaled, CancellationToken token,
                                bool goOn) {
    Slot& s = Begin(routine);
    s.kind = unscaled ? WaitKind::UnscaledTime : WaitKind::ScaledTime;
    s.elapsed = 0.0;
    s.duration = seconds;
    s.token = token;
    s.continueOnCancel = goOn;
}

// Nothing is tested here; OnFrame calls the predicate from the next frame on and resumes the
// routine when the result equals until.
void RoutineScheduler::ParkCondition(Co::Handle routine, Wait::ConditionRef condition, bool until,
                                     CancellationToken token, bool goOn) {
    Slot& s = Begin(routine);
    s.kind = WaitKind::Condition;
    s.condition = condition;
    s.until = until;
    s.token = token;
    s.continueOnCancel = goOn;
}

// Takes effect when the frame next suspends or finishes and Run sees the mark.
void RoutineScheduler::CancelRunning(Co::Handle routine) {
    Slot& s = slots_[routine.promise().slot];
    assert(s.running);
    s.killRequested = true;
}

}  // namespace eng
