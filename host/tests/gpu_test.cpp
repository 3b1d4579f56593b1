#include "platform/gpu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  std::vector<std::string> entries;  // files made in the folder; none and no folder when "absent"
  bool absent;
  bool gpu;
};

class HasGpu : public ::testing::TestWithParam<Case> {};

TEST_P(HasGpu, CountsOnlyARenderNode) {
  const Case& c = GetParam();
  testing::TempDir dir;
  const fs::path dri = dir / "dri";
  if (!c.absent) {
    fs::create_directories(dri);
    for (const auto& entry : c.entries) testing::write_file(dri / entry, "");
  }
  EXPECT_EQ(platform::has_gpu(dri), c.gpu);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, HasGpu,
    ::testing::Values(Case{"no_folder", {}, true, false}, Case{"empty_folder", {}, false, false},
                      Case{"display_card_only", {"card0"}, false, false},
                      Case{"render_node", {"card0", "renderD128"}, false, true}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace kestrova
