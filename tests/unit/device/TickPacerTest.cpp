// The 100 ms tick grid: ticks wait for the next boundary, a tick that ran long
// is followed at once, and missed boundaries do not pile up; a host that must
// get its turn between ticks waits a moment even for a late one, and the grid
// stays where it was.
#include <gtest/gtest.h>

#include <vector>

#include "device/TickPacer.h"

namespace larkbeam {
namespace {

struct FakeClock {
  std::uint64_t now = 1000;
  std::vector<std::uint32_t> sleeps;
  TickClock clock() {
    return {[this] { return now; },
            [this](std::uint32_t ms) {
              sleeps.push_back(ms);
              now += ms;
            }};
  }
};

TEST(TickPacerTest, TicksFallOnTheGridAndALongTickIsFollowedAtOnce) {
  FakeClock fake;
  TickPacer timer(fake.clock());
  // When each tick must start, and how long it then runs.
  const struct {
    std::uint64_t start;
    std::uint64_t work;
  } ticks[] = {
      {1100, 0},    // one period after the start
      {1200, 30},   // a short tick: the next waits for its boundary
      {1300, 103},  // ran past 1400...
      {1403, 103},  // ...so the next runs at once, and runs past 1500
      {1506, 50},   // at once again
      {1600, 350},  // back on the grid; runs past 1700, 1800 and 1900
      {1950, 20},   // one tick at once, not three
      {2000, 0},    // then the grid again
  };
  for (const auto& tick : ticks) {
    timer.WaitForTick();
    EXPECT_EQ(fake.now, tick.start);
    fake.now += tick.work;
  }
}

TEST(TickPacerTest, ASleepCutShortSleepsAgain) {
  std::uint64_t now = 0;
  int calls = 0;
  TickPacer timer({[&] { return now; },
                   [&](std::uint32_t ms) {
                     ++calls;
                     now += ms / 2 + 1;  // woken early
                   }});
  timer.WaitForTick();
  EXPECT_GE(now, 100u);
  EXPECT_GT(calls, 1);
}

TEST(TickPacerTest, ALateTickStillGivesTheHostItsTurnAndKeepsTheGrid) {
  FakeClock fake;
  TickClock clock = fake.clock();
  clock.leastWaitMs = 1;
  TickPacer timer(clock);
  timer.WaitForTick();
  EXPECT_EQ(fake.now, 1100u);
  fake.now += 250;  // ran past 1200 and 1300
  timer.WaitForTick();
  EXPECT_EQ(fake.now, 1351u);  // a moment's wait, then at once
  EXPECT_EQ(fake.sleeps.back(), 1u);
  timer.WaitForTick();
  EXPECT_EQ(fake.now, 1400u);  // the grid as it was, not 1451
}

TEST(TickPacerTest, RestartBeginsAFreshGrid) {
  FakeClock fake;
  TickPacer timer(fake.clock());
  fake.now = 5017;
  timer.Restart();
  timer.WaitForTick();
  EXPECT_EQ(fake.now, 5117u);
}

// The grid a host's own timer waits on (the page's): each tick's end gives
// the wait for the next, by the pacer's one catch-up rule.
TEST(TickGridTest, EachTicksEndGivesTheWaitOnTheSameGrid) {
  struct Step {
    std::uint64_t tickEndedMs;
    std::uint64_t wait;
    std::uint64_t nextDue;
  };
  TickGrid grid(100);
  const Step steps[] = {
      {30, 70, 200},   // a short tick: wait for the boundary at 100
      {130, 70, 300},  // the tick at 100 ended at 130
      {250, 50, 400},  // the tick at 200 ran 50 ms
      {330, 70, 500},  // back on the grid
      {720, 0, 800},   // the tick at 400 ran past 500, 600 and 700: at once, no pile-up
      {730, 70, 900},  // the tick at 720 ended early: the next waits for 800
  };
  for (const Step& step : steps) {
    EXPECT_EQ(grid.AfterTick(step.tickEndedMs), step.wait) << "tick ended at " << step.tickEndedMs;
    EXPECT_EQ(grid.Due(), step.nextDue) << "tick ended at " << step.tickEndedMs;
  }
}

}  // namespace
}  // namespace larkbeam
