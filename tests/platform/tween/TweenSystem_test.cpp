/*
 * Drives a TweenSystem with hand-made frames and physics steps and checks which tweens move, in
 * what order their callbacks fire and what ends them, first for single tweens and then for
 * sequences. The base fixture holds the system, the float x and the stepping helpers; the fixture
 * here adds two more floats and a log of event names. A typical test builds tweens that write into
 * those members, advances time in chosen steps, then compares values, log and handles. Nothing
 * waits on a real clock, so the expected numbers can be worked out from the step sizes.
 */
#include "platform/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/tween/TweenTestSupport.h"

namespace eng {
namespace {

using Ease = Tween::Ease;
using Loop = Tween::LoopType;
using Update = Tween::UpdateType;

// Tweens capture the members below by reference, which works because the members last for the
// whole test. GoogleTest builds a new fixture per test, so values start at zero and the log empty;
// rounds of a case loop share one fixture and must reset what they reuse.
class TweenSystemTest : public TweenFixture {
protected:
    // The echo switch belongs to no fixture object, so TearDown has to turn it back on for the
    // tests that follow.
    void SetUp() override { Debug::SetEchoToStderr(false); }
    void TearDown() override { Debug::SetEchoToStderr(true); }

    // A tween of `value` from 0 to 10 over 1 s that writes its events into the log.
    Tween Logged(float& value, const std::string& name, float duration = 1.0f) {
        // The reset happens when the tween is built, not when it starts. A case loop that rebuilds
        // its tweens through this helper therefore begins each round from 0 without further
        // clean-up.
        value = 0.0f;
        return system
            .To<float>(
                kOwner, [&value] { return value; }, [&value](const float& v) { value = v; }, 10.0f, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { log.push_back(name + " start"); })
            .OnComplete([this, name] { log.push_back(name + " done"); });
    }
    // The text is captured by copy because the callback runs during a later frame, when the
    // argument may be gone.
    std::function<void()> Note(const std::string& text) {
        return [this, text] { log.push_back(text); };
    }

    std::vector<std::string> log;
    float y = 0.0f;
    float z = 0.0f;
};

// One row of the update-type table. The tween covers 10 units in 1 s, so 0.2 s that reaches it
// gives 2.0, and at half speed only 0.1 s arrives and gives 1.0.
struct UpdateCase {
    const char* name;
    Update type;
    bool unscaled;
    float timeScale;
    bool physicsSteps;  // advance with ten 0.02 s physics steps instead of one 0.2 s frame
    float expectX;
};

TEST_F(TweenSystemTest, UpdateTypeAndTimeScaleDecideWhatMoves) {
    const UpdateCase cases[] = {
        {"frame, scaled", Update::Frame, false, 1.0f, false, 2.0f},
        {"frame, scaled, half speed", Update::Frame, false, 0.5f, false, 1.0f},
        {"frame, scaled, time scale 0 freezes", Update::Frame, false, 0.0f, false, 0.0f},
        {"frame, unscaled, time scale 0 runs", Update::Frame, true, 0.0f, false, 2.0f},
        {"frame tween ignores physics steps", Update::Frame, false, 1.0f, true, 0.0f},
        {"fixed, on physics steps", Update::Fixed, false, 1.0f, true, 2.0f},
        {"fixed tween ignores frames", Update::Fixed, false, 1.0f, false, 0.0f},
        {"fixed, unscaled", Update::Fixed, true, 1.0f, true, 2.0f},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0.0f;
        Tween t = MoveX(10.0f, 1.0f).SetUpdate(c.type, c.unscaled);
        if (c.physicsSteps) {
            // Ten steps of 0.02 s add up to the same 0.2 s as the single frame, so both kinds of
            // tween share their expected values.
            for (int i = 0; i < 10; ++i) FixedStep(0.02f);
        } else {
            Frame(0.2f, c.timeScale);
        }
        EXPECT_NEAR(x, c.expectX, 1e-4f);
        // Without this the tween would live on in the shared system and keep writing x during the
        // next case.
        t.Kill();
    }
}

TEST_F(TweenSystemTest, KillAllInsideACallbackIsSafe) {
    int setterCallsAfter = 0;
    bool killing = false;
    int kills = 0;
    // Declared out here so that the handle filled in by a kill callback can still be checked after
    // the frame.
    Tween spawned;
    // The first tween kills everything from its update; one of the kill callbacks starts a new tween.
    system
        .To<float>(
            kOwner, [&] { return x; }, [&](const float& v) { x = v; }, 10.0f, 1.0f)
        .OnUpdate([&] {
            // Raised before KillAll, so the setters below count only calls made once killing has
            // begun.
            killing = true;
            system.KillAll();
        });
    for (int i = 0; i < 3; ++i) {
        system
            .To<float>(
                kOwner, [] { return 0.0f; }, [&](const float&) { setterCallsAfter += killing ? 1 : 0; }, 1.0f,
                1.0f)
            .OnKill([&, i] {
                ++kills;
                if (i == 1) spawned = MoveX(20.0f, 1.0f);
            });
    }
    // The killer was made first and updates first, so the other three should be gone before their
    // turn comes in this same frame.
    Frame(0.1f);
    EXPECT_EQ(setterCallsAfter, 0);
    // Three, because the killing tween itself has no OnKill.
    EXPECT_EQ(kills, 3);
    EXPECT_TRUE(spawned.IsActive());  // made after KillAll began: survives
    EXPECT_EQ(system.ActiveCount(), 1);
    const float before = x;
    Frame(0.5f);
    EXPECT_GT(x, before);

    // Kill-all with completion from inside a callback: every tween ends at its end value, OnComplete once
    // each.
    int completes = 0;
    float a = 0.0f, b = 0.0f;
    system
        .To<float>(
            kOwner, [&] { return a; }, [&](const float& v) { a = v; }, 5.0f, 1.0f)
        .OnUpdate([&] { system.KillAll(true); })
        .OnComplete([&] { ++completes; });
    system
        .To<float>(
            kOwner, [&] { return b; }, [&](const float& v) { b = v; }, 7.0f, 1.0f)
        .OnComplete([&] { ++completes; });
    Frame(0.1f);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(b, 7.0f);
    EXPECT_EQ(x, 20.0f);  // the survivor of the first round was completed too
    // Only the two tweens of this round count completions; the survivor finishes as well but has
    // no OnComplete.
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(system.ActiveCount(), 0);
}

TEST_F(TweenSystemTest, DestroyedOwnerIsNeverCalledAgain) {
    // Differs from kOwner, so destroying this owner must leave the tweens of the other one
    // running.
    constexpr OwnerId kDoomed = 7;
    int setterCalls = 0;
    int callbacks = 0;
    Tween own = system
                    .To<float>(
                        kDoomed, [] { return 0.0f; }, [&](const float&) { ++setterCalls; }, 1.0f, 1.0f)
                    .OnComplete([&] { ++callbacks; })
                    .OnKill([&] { ++callbacks; });
    // A tween of the doomed owner inside another owner's sequence: the sequence plays on without it.
    int nestedCalls = 0;
    Tween seq = system.Sequence(kOwner)
                    .Append(MoveX(10.0f, 1.0f))
                    .Join(system.To<float>(
                        kDoomed, [] { return 0.0f; }, [&](const float&) { ++nestedCalls; }, 1.0f, 1.0f))
                    .OnComplete(Note("sequence done"));
    Frame(0.25f);
    ASSERT_GT(setterCalls, 0);
    ASSERT_GT(nestedCalls, 0);
    // Both setters have been seen to run, so after this reset any count above zero comes from a
    // call made after the owner was destroyed.
    setterCalls = nestedCalls = 0;
    system.OnOwnerDestroyed(kDoomed);
    EXPECT_FALSE(own.IsActive());
    Frame(0.25f);
    Frame(1.0f);
    EXPECT_EQ(setterCalls, 0);
    EXPECT_EQ(nestedCalls, 0);
    // Neither OnComplete nor OnKill runs here, unlike an ordinary Kill, which does report through
    // OnKill.
    EXPECT_EQ(callbacks, 0);
    // The sequence has played 0.25 + 0.25 + 1.0 = 1.5 s, past the 1 s of its remaining tween.
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(log, std::vector<std::string>{"sequence done"});
    EXPECT_FALSE(seq.IsActive());

    // Destroying the owner of a sequence silences everything inside it, whoever owns the parts.
    int partCalls = 0;
    // The reverse of the case above: the part belongs to a living owner and only the enclosing
    // sequence is doomed.
    Tween other = system.Sequence(kDoomed + 1)
                      .Append(system.To<float>(
                          kOwner, [] { return 0.0f; }, [&](const float&) { ++partCalls; }, 1.0f, 1.0f));
    system.OnOwnerDestroyed(kDoomed + 1);
    EXPECT_FALSE(other.IsActive());
    Frame(0.5f);
    EXPECT_EQ(partCalls, 0);
    EXPECT_EQ(system.ActiveCount(), 0);
    system.OnOwnerDestroyed(0);  // "no owner" names nothing
}

TEST_F(TweenSystemTest, KillByTarget) {
    constexpr std::uint64_t kHand = 42;
    Tween a = MoveX(10.0f, 1.0f).SetTarget(kHand);
    Tween b = system
                  .To<float>(
                      kOwner, [&] { return y; }, [&](const float& v) { y = v; }, 10.0f, 1.0f)
                  .SetTarget(kHand);
    Tween c = system
                  .To<float>(
                      kOwner, [&] { return z; }, [&](const float& v) { z = v; }, 10.0f, 1.0f)
                  .SetTarget(9);
    Frame(0.5f);
    // Kill returns how many tweens it ended: a and b share the target, c has another one.
    EXPECT_EQ(system.Kill(kHand), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(system.Kill(9, true), 1);
    EXPECT_EQ(z, 10.0f);
    // The returned handle is dropped, yet the tween stays active: the system keeps it, not the
    // handle. It has no target set, so Kill(0) would catch it if 0 counted as one.
    MoveX(1.0f, 1.0f);
    EXPECT_EQ(system.Kill(0), 0);  // no target is not a target
    EXPECT_EQ(system.ActiveCount(), 1);
}

TEST_F(TweenSystemTest, TweensMadeDuringAnUpdateMoveFromTheNextOne) {
    Tween made;
    MoveX(10.0f, 1.0f).OnStart([&] {
        made = system
                   .To<float>(
                       kOwner, [&] { return y; }, [&](const float& v) { y = v; }, 10.0f, 1.0f)
                   .SetEase(Ease::Linear);
    });
    // The outer tween starts in this frame and makes the second one midway. If the new tween were
    // moved in the same pass, y would already have left 0.
    Frame(0.5f);
    EXPECT_EQ(y, 0.0f);
    Frame(0.5f);
    EXPECT_NEAR(y, 5.0f, 1e-5f);
}

// ---- sequences
// ----------------------------------------------------------------------------------------------

struct StepCase {
    // The steps are frame lengths in seconds; each list must add up to at least the 2.5 s the
    // sequence lasts.
    const char* name;
    std::vector<float> steps;
};

TEST_F(TweenSystemTest, SequenceFiresEverythingInTimeOrderWhateverTheStep) {
    // 0..1 A; at 1: a callback, B (1 s) and C joined (0.5 s); at 1.75 a callback; then 0.5 s of nothing and a
    // last callback at 2.5.
    const std::vector<std::string> expected = {"seq start", "A start", "A done",  "cb 1",
                                               "B start",   "C start", "C done",  "cb 1.75",
                                               "B done",    "cb 2.5",  "seq done"};
    // The same log is expected from every split. The edge case stops at 1, 1.5, 1.75, 2 and 2.5 s,
    // exactly where items begin or end, which would reveal an item fired twice or skipped at a
    // boundary.
    const StepCase cases[] = {
        {"one big step", {3.0f}},
        {"small steps", std::vector<float>(40, 0.1f)},
        {"steps landing on item edges", {1.0f, 0.5f, 0.25f, 0.25f, 0.5f}},
        {"odd steps", {0.7f, 0.9f, 0.33f, 2.0f}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Tween seq = system.Sequence(kOwner)
                        .Append(Logged(x, "A"))
                        .AppendCallback(Note("cb 1"))
                        .Append(Logged(y, "B"))
                        .Join(Logged(z, "C", 0.5f))
                        .InsertCallback(1.75f, Note("cb 1.75"))
                        .AppendInterval(0.5f)
                        .AppendCallback(Note("cb 2.5"))
                        .OnStart(Note("seq start"))
                        .OnComplete(Note("seq done"));
        for (float dt : c.steps) Frame(dt);
        EXPECT_EQ(log, expected);
        EXPECT_EQ(x, 10.0f);
        EXPECT_EQ(y, 10.0f);
        EXPECT_EQ(z, 10.0f);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(TweenSystemTest, SequenceLayoutWithInsertJoinAndIntervals) {
    // PrependInterval shifts A to 0.5..1.5; B inserted at 0.25 runs 0.25..1.25; C joins B.
    Tween seq =
        system.Sequence(kOwner)
            .Append(MoveX(10.0f, 1.0f))
            .PrependInterval(0.5f)
            .Insert(0.25f, system
                               .To<float>(
                                   kOwner, [&] { return y; }, [&](const float& v) { y = v; }, 10.0f, 1.0f)
                               .SetEase(Ease::Linear))
            .Join(system
                      .To<float>(
                          kOwner, [&] { return z; }, [&](const float& v) { z = v; }, 10.0f, 2.0f)
                      .SetEase(Ease::Linear));
    Frame(0.5f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_NEAR(y, 2.5f, 1e-5f);
    // C has run 0.25 s of its 2 s, an eighth of the way to 10.
    EXPECT_NEAR(z, 1.25f, 1e-5f);
    Frame(0.5f);
    EXPECT_NEAR(x, 5.0f, 1e-5f);
    EXPECT_NEAR(y, 7.5f, 1e-5f);
    EXPECT_NEAR(seq.ElapsedPercentage(), 1.0f / 2.25f, 1e-5f);  // the sequence lasts 0.25 + 2 s
    Frame(2.0f);
    EXPECT_EQ(z, 10.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSystemTest, LaterItemsReadTheirStartWhenReached) {
    system.Sequence(kOwner)
        .Append(MoveX(10.0f, 1.0f))
        .Append(MoveX(20.0f, 1.0f))
        .Append(MoveX(-20.0f, 1.0f).SetRelative());
    Frame(1.5f);  // the second item started from 10, not from the 0 that x held when it was made
    EXPECT_NEAR(x, 15.0f, 1e-5f);
    // Finishes the second tween at 20; the relative one then reads 20 as its start and ends at 20
    // - 20 = 0.
    Frame(10.0f);
    EXPECT_EQ(x, 0.0f);
}

// One row of the loop table: how the sequence repeats, the frames to play, and the log and x they
// must leave behind.
struct SeqLoopCase {
    const char* name;
    Loop type;
    std::vector<float> steps;
    std::vector<std::string> expected;
    float expectX;
};

TEST_F(TweenSystemTest, SequencesLoopLikeTweens) {
    // Two loops of 1 s end within 2.1 s. "step" appears once because only the end of the first
    // loop reports it; the last loop ends with "done" instead.
    const SeqLoopCase cases[] = {
        {"restart replays the callbacks",
         Loop::Restart,
         {2.1f},
         {"cb 0", "cb 0.25", "cb 0.75", "step", "cb 0", "cb 0.25", "cb 0.75", "done"},
         10.0f},
        // The return plays the timeline backwards and meets the callbacks in reverse order.
        {"yoyo meets the callbacks in reverse",
         Loop::Yoyo,
         {2.1f},
         {"cb 0", "cb 0.25", "cb 0.75", "step", "cb 0.75", "cb 0.25", "cb 0", "done"},
         0.0f},
        {"yoyo in small steps",
         Loop::Yoyo,
         std::vector<float>(25, 0.1f),
         {"cb 0", "cb 0.25", "cb 0.75", "step", "cb 0.75", "cb 0.25", "cb 0", "done"},
         0.0f},
    };
    for (const SeqLoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // MoveX does not reset x, so without this the second case would start from the 10 left by
        // the first.
        x = 0.0f;
        system.Sequence(kOwner)
            .Append(MoveX(10.0f, 1.0f))
            .InsertCallback(0.0f, Note("cb 0"))
            .InsertCallback(0.25f, Note("cb 0.25"))
            .InsertCallback(0.75f, Note("cb 0.75"))
            .SetLoops(2, c.type)
            .OnStepComplete(Note("step"))
            .OnComplete(Note("done"));
        for (float dt : c.steps) Frame(dt);
        EXPECT_EQ(log, c.expected);
        EXPECT_NEAR(x, c.expectX, 1e-5f);
    }

    // Halfway through the return of a yoyo the nested tween is halfway back.
    x = 0.0f;
    system.Sequence(kOwner).Append(MoveX(10.0f, 1.0f)).SetLoops(-1, Loop::Yoyo);
    // 0.25 s into the return, so 10 - 2.5 = 7.5.
    Frame(1.25f);
    EXPECT_NEAR(x, 7.5f, 1e-5f);
    Frame(1.0f);  // into the third loop: forwards again
    EXPECT_NEAR(x, 2.5f, 1e-5f);
}

TEST_F(TweenSystemTest, NestedSequencesInterleaveWithTheirSiblings) {
    // The inner sequence lasts 1 s with a cue in its middle. Its cue falls between the two outer
    // ones, so even a single 5 s step has to merge both timelines by time instead of playing the
    // inner one in one go.
    Tween inner = system.Sequence(kOwner).AppendInterval(1.0f).InsertCallback(0.5f, Note("inner 0.5"));
    Tween outer = system.Sequence(kOwner)
                      .Insert(0.0f, inner)
                      .InsertCallback(0.3f, Note("outer 0.3"))
                      .InsertCallback(0.7f, Note("outer 0.7"))
                      .Append(Logged(x, "A"));
    EXPECT_TRUE(inner.IsActive());
    inner.Kill();  // a nested sequence ends only with its parent
    EXPECT_TRUE(inner.IsActive());
    Frame(5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer 0.3", "inner 0.5", "outer 0.7", "A start", "A done"}));
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenSystemTest, SequenceCallbacksMayEndTheSequence) {
    // The handle is declared first so that the callback can capture it by reference and find the
    // finished sequence in it when it runs.
    Tween seq;
    seq = system.Sequence(kOwner)
              .AppendCallback([&] {
                  log.push_back("first");
                  seq.Kill();
              })
              .AppendCallback(Note("second"))
              .Append(MoveX(10.0f, 1.0f))
              .OnKill(Note("killed"));
    // Both callbacks sit at time 0 and the frame outlasts the whole sequence, so only the kill
    // keeps "second" and the move from happening. OnKill still reports.
    Frame(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "killed"}));
    EXPECT_EQ(x, 0.0f);
}

TEST_F(TweenSystemTest, GotoOnASequenceSeeksWithoutCallbacksAndPlaysOnFromThere) {
    Tween seq = system.Sequence(kOwner)
                    .Append(MoveX(10.0f, 1.0f))
                    .InsertCallback(0.5f, Note("cb 0.5"))
                    .Append(system
                                .To<float>(
                                    kOwner, [&] { return y; }, [&](const float& v) { y = v; }, 10.0f, 1.0f)
                                .SetEase(Ease::Linear))
                    .OnComplete(Note("done"));
    // Goto takes a fraction of the full 2 s: 0.75 means 1.5 s, halfway through the second tween.
    // The jump passes the cue at 0.5 s without firing it.
    seq.Goto(0.75f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_NEAR(y, 5.0f, 1e-5f);
    EXPECT_TRUE(log.empty());
    seq.Goto(0.125f);  // back into the first tween: the second returns to its start
    EXPECT_NEAR(x, 2.5f, 1e-5f);
    EXPECT_EQ(y, 0.0f);
    // From 0.25 s to 0.75 s, so x reaches 7.5.
    Frame(0.5f);  // plays over the cue at 0.5
    EXPECT_EQ(log, std::vector<std::string>{"cb 0.5"});
    EXPECT_NEAR(x, 7.5f, 1e-5f);
    // Seeking to the very end does complete the sequence, so "done" fires although cues passed by
    // a seek stay silent.
    seq.Goto(1.0f);
    EXPECT_EQ(y, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"cb 0.5", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSystemTest, KillAllFromInsideANestedTweenEndsEverything) {
    Tween seq = system.Sequence(kOwner)
                    .Append(MoveX(10.0f, 1.0f).OnComplete([&] { system.KillAll(); }))
                    .AppendCallback(Note("after"))
                    .Append(MoveX(20.0f, 1.0f));
    int otherSetter = 0;
    system.To<float>(
        2, [] { return 0.0f; }, [&](const float&) { ++otherSetter; }, 1.0f, 5.0f);
    // Lets both tweens move first, so the zero checked later shows a stop and not a tween that
    // never ran.
    Frame(0.5f);
    ASSERT_GT(otherSetter, 0);
    otherSetter = 0;
    // The first item completes in this frame and its callback kills everything, including the
    // sequence it is in. The later cue and the move to 20 never begin, so x stays at 10.
    Frame(5.0f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(otherSetter, 0);  // the other tween comes later in the frame: killed before it moved
    EXPECT_EQ(system.ActiveCount(), 0);
}

TEST_F(TweenSystemTest, CompletingASequencePlaysTheRestAtOnce) {
    int granted = 0;
    Tween seq = system.Sequence(kOwner)
                    .Append(MoveX(10.0f, 1.0f))
                    .InsertCallback(0.8f, [&] { ++granted; })
                    .Append(system.To<float>(
                        kOwner, [&] { return y; }, [&](const float& v) { y = v; }, 3.0f, 1.0f));
    Frame(0.5f);
    // Unlike Goto, Complete runs the cues it passes, here the one at 0.8 s.
    seq.Complete();
    EXPECT_EQ(granted, 1);  // a reward granted by a cue is not lost by finishing early
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 3.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSystemTest, SequencesRefuseLateOrInvalidItems) {
    Tween playing = MoveX(10.0f, 1.0f);
    Frame(0.1f);
    Tween seq = system.Sequence(kOwner).Append(playing).AppendInterval(1.0f);  // a started tween cannot join
    Tween notSeq = MoveX(1.0f, 1.0f);
    // Appending to a plain tween must have no effect.
    notSeq.Append(system.To<float>(
        kOwner, [] { return 0.0f; }, [](const float&) {}, 1.0f, 1.0f));
    Frame(0.5f);
    EXPECT_TRUE(playing.IsActive());
    EXPECT_TRUE(playing.IsPlaying());
    // 0.5 s of a 1 s sequence: only the interval counts. Had the started tween joined, its extra
    // second would make this 0.25.
    EXPECT_NEAR(seq.ElapsedPercentage(), 0.5f, 1e-5f);
    seq.Append(MoveX(5.0f, 1.0f));  // too late: it has begun
    // 1.1 s in total, just past the interval. If the late item had been accepted, the sequence
    // would last 2 s and still be active.
    Frame(0.6f);
    EXPECT_FALSE(seq.IsActive());
    // An endless tween joins as a single loop.
    Tween endless = MoveX(1.0f, 1.0f).SetLoops(-1);
    Tween holder = system.Sequence(kOwner).Append(endless);
    // Longer than one 1 s loop, so the holder can only have ended if the endless tween was cut to
    // a single pass.
    Frame(1.5f);
    EXPECT_FALSE(holder.IsActive());
    EXPECT_FALSE(endless.IsActive());
}

}  // namespace
}  // namespace eng
