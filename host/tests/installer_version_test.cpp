// Which signed installer versions count as newer than the running program.
#include "app/upgrade/installer_version.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::upgrade {
namespace {

struct Case {
  std::string signed_version;
  std::string running;
  bool newer;
};

TEST(InstallerVersion, NewerByNumberPartByPart) {
  const Case cases[] = {
      {"1.0.4", "1.0.3", true},
      {"1.0.3", "1.0.3", false},
      {"1.0.2", "1.0.3", false},
      {"1.10.0", "1.9.0", true},  // as numbers, not as text
      {"1.9.0", "1.10.0", false},
      {"2", "1.9.9", true},
      {"1.0", "1.0.0", false},  // a missing part counts as 0
      {"1.0.0.1", "1.0.0", true},
      {"01.0.4", "1.0.3", true},  // leading zeros are only zeros
      {"1.0.3", "1.0.3-beta", false},
      {"1.0.4", "1.0.3+build.7", true},
      {"99999999999999999999999.0.0", "1.0.3", true},  // beyond 64 bits
      {"1.0.3", "99999999999999999999999.0.0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer_release(c.signed_version, c.running), c.newer)
        << c.signed_version << " vs " << c.running;
  }
}

TEST(InstallerVersion, WhatIsNoVersionIsNeverNewer) {
  for (const std::string text : {"", "latest", "1.0.x", "1..4", ".1.0", "1.0.", "1.0.4-rc.1", "v1.0.4",
                                 " 1.0.4", "1.0.4 ", "-1.0.4", "1.0.4\t"}) {
    EXPECT_FALSE(is_newer_release(text, "1.0.3")) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace kestrova::upgrade
