/*
 * Tests ProgressCounter, which turns an optional declared length and successive chunk sizes into
 * Progress events, along with percent_of and the JSON payload. The expectations fix the
 * arithmetic: percent is the float ratio times 100, truncated and capped at 255, and it is 255
 * when no length is declared. done turns true only when percent lands on exactly 100, and then
 * stays true.
 */
#include "app/upgrade/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::upgrade {
namespace {

struct Expected {
  int percent;
  bool done;
};

struct ProgressCase {
  std::string name;
  std::optional<std::uint64_t> declared;
  std::vector<std::size_t> chunks;
  std::vector<Expected> events;
};

class ProgressEvents : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressEvents, FollowTheFloatArithmeticAndTheDoneRule) {
  const auto& c = GetParam();
  ProgressCounter counter(c.declared);
  ASSERT_EQ(c.chunks.size(), c.events.size());
  for (std::size_t i = 0; i < c.chunks.size(); ++i) {
    const Progress p = counter.add_chunk(c.chunks[i]);
    EXPECT_EQ(p.percent, c.events[i].percent) << "chunk " << i;
    EXPECT_EQ(p.done, c.events[i].done) << "chunk " << i;
  }
}

// In zero_length, 0/0 is NaN and is expected to give 0, while 5/0 is infinite and gives 255. In
// count_wraps, 2^32 + 50 bytes count as 50, half of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressEvents,
    ::testing::Values(
        ProgressCase{"two_halves", 1000, {500, 500}, {{50, false}, {100, true}}},
        ProgressCase{"overshoot_skips_100", 1000, {600, 600}, {{60, false}, {120, false}}},
        ProgressCase{"done_stays_true_and_percent_caps", 200, {200, 200, 200}, {{100, true}, {200, true}, {255, true}}},
        ProgressCase{"no_length", std::nullopt, {10, 20, 0}, {{255, false}, {255, false}, {255, false}}},
        ProgressCase{"zero_length_empty_chunk_is_nan", 0, {0, 5}, {{0, false}, {255, false}}},
        ProgressCase{"just_under_101_counts_as_100", 1000, {1009}, {{100, true}}},
        // The byte count wraps at 2^32, as an unsigned 32-bit counter does.
        ProgressCase{"count_wraps", 100, {(std::size_t{1} << 32) + 50}, {{50, false}}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(ProgressPercent, LargeLengthsRoundInFloat) {
  // 49,999,999 rounds to 50,000,000 as a float: 100 a byte early; 49,999,996 stays 99.
  EXPECT_EQ(percent_of(49'999'999, 50'000'000.0F), 100);
  // Floats near 5e7 are spaced 4 apart, so 49,999,996 is exact; its ratio gives 99.99992, which
  // truncates to 99.
  EXPECT_EQ(percent_of(49'999'996, 50'000'000.0F), 99);
  ProgressCounter counter(50'000'000);
  EXPECT_EQ(counter.add_chunk(49'999'999).done, true);
}

TEST(ProgressPayload, HasDoneFirstThenPercentAndNothingElse) {
  // The exact strings pin the key order and show that no other field is sent.
  EXPECT_EQ(progress_json(Progress{.percent = 50, .done = false}).dump(), R"({"done":false,"percent":50})");
  EXPECT_EQ(progress_json(Progress{.percent = 255, .done = true}).dump(), R"({"done":true,"percent":255})");
}

}  // namespace
}  // namespace kestrova::upgrade
