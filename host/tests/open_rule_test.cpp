#include "shell/bridge/open_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

const std::string product_rule = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

struct OpenCase {
  std::string address;
  bool allowed;
};

TEST(OpenRule, ProductRuleAdmitsOnlyMailPhoneAndWebAddresses) {
  const OpenCase cases[] = {
      {"file:///etc/passwd", false},
      {"ftp://x", false},
      {"ftp://example.com/https://a1", false},  // the rule is anchored at the start
      {"http://a1", true},
      {"https://example.com/x", true},
      {"mailto:ab", true},
      {"tel:12", true},
      {"https://", false},   // ends right after the scheme
      {"https://a", false},  // one character after it
      {"http:// x", false},  // first character after the scheme is no word character
      {"mailto:a", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto result = open_rule_allows(product_rule, c.address);
    ASSERT_TRUE(result.has_value()) << c.address;
    EXPECT_EQ(*result, c.allowed) << c.address;
  }
}

TEST(OpenRule, EmptyRuleAllowsNothing) {
  const auto result = open_rule_allows("", "https://example.com/x");
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
}

TEST(OpenRule, InvalidRuleIsAnErrorNotAMatch) {
  const auto result = open_rule_allows("(unclosed", "https://example.com/x");
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("open rule"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
