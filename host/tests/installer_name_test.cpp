#include "app/upgrade/installer_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::upgrade {
namespace {

struct NameCase {
  std::string name;
  std::string url;
  std::string file;  // empty: the address is refused
};

class InstallerName : public ::testing::TestWithParam<NameCase> {};

TEST_P(InstallerName, ComesFromTheAddressPathAlone) {
  const auto& c = GetParam();
  const auto got = installer_file_name(c.url);
  if (c.file.empty()) {
    EXPECT_FALSE(got.has_value()) << *got;
  } else {
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(*got, c.file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerName,
    ::testing::Values(
        NameCase{"query_and_fragment_ignored", "https://dl.example.com/dl/setup.exe?v=2&x=y#notes", "setup.exe"},
        NameCase{"root_path_gives_default", "https://dl.example.com/", "Kestrova助手"},
        NameCase{"no_path_gives_default", "https://dl.example.com", "Kestrova助手"},
        NameCase{"trailing_slash_ignored", "http://dl.example.com/dl/files/", "files"},
        NameCase{"escapes_kept", "https://h/dl/%E5%8A%A9%E6%89%8B.run", "%E5%8A%A9%E6%89%8B.run"},
        NameCase{"non_ascii_written_as_escapes", "https://h/dl/助手.run", "%E5%8A%A9%E6%89%8B.run"},
        // Dot segments resolve as a URL parser resolves them, escaped ones included: never a name.
        NameCase{"escaped_dot_dot_to_the_root", "https://h/dl/%2E%2e", "Kestrova助手"},
        NameCase{"dot_dot_goes_up", "https://h/dl/sub/%2e%2e", "dl"},
        NameCase{"dot_stays", "https://h/dl/.", "dl"},
        NameCase{"port_and_user_info_are_not_the_name", "https://u@h:8443/a/b/c.bin", "c.bin"},
        NameCase{"empty", "", ""}, NameCase{"relative", "/dl/setup.exe", ""},
        NameCase{"not_http", "ftp://h/setup.exe", ""}, NameCase{"file_scheme", "file:///etc/passwd", ""},
        NameCase{"garbage", "not an address", ""}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(SignatureAddress, AppendsToThePathKeepsTheQueryDropsTheFragment) {
  EXPECT_EQ(signature_address("https://h:8443/dl/a.run?v=2#x", ".minisig").value(),
            "https://h:8443/dl/a.run.minisig?v=2");
  EXPECT_EQ(signature_address("http://h/", ".minisig").value(), "http://h/.minisig");
}

}  // namespace
}  // namespace kestrova::upgrade
