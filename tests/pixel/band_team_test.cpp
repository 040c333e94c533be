// The band team hands every band of a frame to exactly one thread, whether
// or not its helpers were woken ahead of the frame.
#include "platform/soft/device/band_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

struct Tally {
  std::vector<std::atomic<int>> draws;
  std::atomic<int> badThread{0};
  int threads;
  Tally(int bands, int team) : draws(static_cast<std::size_t>(bands)), threads(team) {}
};

void Count(void* context, std::int32_t band, int thread) {
  auto& tally = *static_cast<Tally*>(context);
  if (thread < 0 || thread >= tally.threads) tally.badThread.fetch_add(1);
  tally.draws[static_cast<std::size_t>(band)].fetch_add(1);
}

struct TeamCase {
  int threads;
  std::int32_t bands;
  bool ready;  // woken ahead of each frame
};

class BandTeamFrames : public testing::TestWithParam<TeamCase> {};

TEST_P(BandTeamFrames, EveryBandOnceOnAThreadOfTheTeam) {
  const TeamCase c = GetParam();
  BandTeam team(c.threads);
  ASSERT_EQ(team.Threads(), c.threads);
  for (int frame = 0; frame < 200; ++frame) {
    Tally tally(c.bands, c.threads);
    if (c.ready) team.Ready();
    team.ForEachPart(c.bands, Count, &tally);
    for (std::int32_t band = 0; band < c.bands; ++band) {
      ASSERT_EQ(tally.draws[static_cast<std::size_t>(band)].load(), 1) << "frame " << frame << " band " << band;
    }
    ASSERT_EQ(tally.badThread.load(), 0);
  }
  if (c.ready) team.Ready();  // a frame begun and never drawn: the team still ends
}

INSTANTIATE_TEST_SUITE_P(Teams, BandTeamFrames,
                         testing::Values(TeamCase{1, 5, true}, TeamCase{2, 1, false}, TeamCase{2, 68, true},
                                         TeamCase{4, 3, true}, TeamCase{4, 68, false}, TeamCase{8, 68, true},
                                         TeamCase{8, 0, true}));

}  // namespace
