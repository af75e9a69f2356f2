// Animator: state changes, the play record and state time.
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <deque>

#include <string>
#include <vector>

#include "engine/runtime.h"

using namespace engine;

namespace {

using Plays = std::deque<std::string>;

// The members build on each other in this order: the runtime, an object in it, the animator on
// that object. Moving one up would use something not yet made.
class AnimatorTest : public ::testing::Test {
  protected:
    Runtime rt;
    GameObject& door = rt.CreateObject("GarageDoor");
    Animator& anim = door.AddComponent<Animator>();
};

TEST_F(AnimatorTest, ReplayingTheCurrentStateDoesNotRestartIt) {
    EXPECT_EQ(anim.currentState(), "");
    anim.Play("Open");
    rt.Tick(0.25f);
    rt.Tick(0.25f);
    EXPECT_FLOAT_EQ(anim.stateTime(), 0.5f);

    // Ignored as the current state: the time runs on from 0.5 to 0.75, and no second "Open" is
    // recorded.
    anim.Play("Open");
    rt.Tick(0.25f);
    EXPECT_FLOAT_EQ(anim.stateTime(), 0.75f);
    EXPECT_EQ(anim.played(), Plays{"Open"});

    anim.Play("Close");
    EXPECT_EQ(anim.currentState(), "Close");
    EXPECT_EQ(anim.stateTime(), 0.0f);
    anim.Play("Open");  // no longer current: plays again from 0
    // An empty name is ignored and leaves "Open" current.
    anim.Play("");
    EXPECT_EQ(anim.played(), (Plays{"Open", "Close", "Open"}));
    EXPECT_EQ(anim.currentState(), "Open");
    EXPECT_EQ(anim.stateTime(), 0.0f);

    rt.time().timeScale = 0.5f;
    // Half a second at half speed adds 0.25.
    rt.Tick(0.5f);
    EXPECT_FLOAT_EQ(anim.stateTime(), 0.25f);
}

TEST_F(AnimatorTest, PlaysWhileStoppedAreTakenButTimeWaits) {
    anim.SetEnabled(false);
    anim.Play("Open");
    rt.Tick(0.5f);
    EXPECT_EQ(anim.currentState(), "Open");
    EXPECT_EQ(anim.stateTime(), 0.0f);

    anim.SetEnabled(true);
    door.SetActive(false);
    anim.Play("Close");
    // The second "Close" is not recorded: the repeat rule holds while stopped too.
    anim.Play("Close");
    rt.Tick(0.5f);
    EXPECT_EQ(anim.played(), (Plays{"Open", "Close"}));
    EXPECT_EQ(anim.stateTime(), 0.0f);

    door.SetActive(true);
    rt.Tick(0.5f);
    // Time counts from 0 on waking; the stopped frames are not made up.
    EXPECT_FLOAT_EQ(anim.stateTime(), 0.5f);
}

}  // namespace
