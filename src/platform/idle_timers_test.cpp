/*
 * Drives the timers with a fake clock that the tests set and advance by hand, so no test waits in
 * real time. SetUp clears g_idleTimers because it is a global and would carry a started timer into
 * the next test.
 */
#include "platform/idle_timers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"

namespace platform {
namespace {

class IdleTimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<FakeClock>();
    SetClock(clock);
    g_idleTimers = {};
  }
  void TearDown() override { SetClock(nullptr); }
  std::shared_ptr<FakeClock> clock;
};

TEST_F(IdleTimersTest, FirstCallStartsTheTimer) {
  clock->Set(2024, 3, 1, 8, 0, 0);
  EXPECT_FALSE(TimerElapsed(1, 5));
  clock->Advance(4999);
  EXPECT_FALSE(TimerElapsed(1, 5));
  clock->Advance(1);
  EXPECT_TRUE(TimerElapsed(1, 5));
  TimerReset(1);
  EXPECT_FALSE(TimerElapsed(1, 5));  // started afresh
  TimerReset(2);
  EXPECT_TRUE(TimerElapsed(2, 0));  // zero seconds have always passed
}

TEST_F(IdleTimersTest, KeepsCountingOverTheFullHourAndMidnight) {
  clock->Set(2024, 3, 1, 10, 59, 30);
  EXPECT_FALSE(TimerElapsed(3, 60));
  clock->Advance(59'000);  // 11:00:29
  EXPECT_FALSE(TimerElapsed(3, 60));
  clock->Advance(1'000);  // 11:00:30
  EXPECT_TRUE(TimerElapsed(3, 60));

  clock->Set(2024, 3, 1, 23, 59, 40);
  TimerReset(3);
  EXPECT_FALSE(TimerElapsed(3, 60));
  clock->Advance(59'000);
  EXPECT_FALSE(TimerElapsed(3, 60));
  EXPECT_EQ(TimerRemaining(3, 60), 1);
  // The timer started at second 86380 of the day and it is now second 40. The plain difference is
  // -86340, which comes to the 60 seconds that passed once a day of 86400 is added.
  clock->Advance(1'000);  // 00:00:40 of the next day
  EXPECT_TRUE(TimerElapsed(3, 60));
  EXPECT_EQ(clock->Now().day, 2);
}

TEST_F(IdleTimersTest, TimersAreIndependentAndBadNumbersIgnored) {
  EXPECT_FALSE(TimerElapsed(1, 2));
  clock->Advance(1000);
  EXPECT_FALSE(TimerElapsed(2, 2));
  clock->Advance(1000);
  EXPECT_TRUE(TimerElapsed(1, 2));
  EXPECT_FALSE(TimerElapsed(2, 2));
  // Zero seconds would count as passed for a valid timer, so false here shows that the number
  // itself was refused.
  EXPECT_FALSE(TimerElapsed(0, 0));
  EXPECT_FALSE(TimerElapsed(4, 0));
  TimerReset(9);  // no effect, no crash
}

}  // namespace
}  // namespace platform
