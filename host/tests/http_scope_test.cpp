#include "shell/net/http_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

struct ScopeCase {
  const char* url;
  bool in_scope;
};

const std::vector<std::string> product_scope = {"https://127.0.0.1:8443/*", "http://192.168.1.5:60/*"};

class ProductScope : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ProductScope, DecidesByExactSchemeHostAndPort) {
  EXPECT_EQ(url_in_scope(GetParam().url, product_scope), GetParam().in_scope) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProductScope,
    ::testing::Values(ScopeCase{"https://127.0.0.1:8443/reception/login", true},
                      ScopeCase{"https://127.0.0.1:8443", true},
                      ScopeCase{"HTTPS://127.0.0.1:8443/app/noticeList?page=1&limit=10#x", true},
                      ScopeCase{"http://192.168.1.5:60/any/where", true},
                      ScopeCase{"http://192.168.1.5/any", false},                 // port 80, not 60
                      ScopeCase{"https://127.0.0.1/reception/login", false},      // port 443, not 8443
                      ScopeCase{"http://127.0.0.1:8443/reception/login", false},  // scheme differs
                      ScopeCase{"https://192.168.1.5:60/x", false},               // scheme differs
                      ScopeCase{"https://127.0.0.1:84430/", false},
                      ScopeCase{"https://127.0.0.1:8443@evil.invalid/",
                                false},  // 127.0.0.1:8443 is only userinfo
                      ScopeCase{"https://evil.invalid@127.0.0.1:8443/", false},  // credentials in the address
                      ScopeCase{"https://user:pw@127.0.0.1:8443/", false},
                      ScopeCase{"https://127.0.0.1.evil.invalid:8443/", false},
                      ScopeCase{"ftp://127.0.0.1:8443/", false}, ScopeCase{"file:///etc/passwd", false},
                      ScopeCase{"//127.0.0.1:8443/x", false}, ScopeCase{"127.0.0.1:8443/x", false},
                      ScopeCase{"not a url", false}, ScopeCase{"https://", false}, ScopeCase{"", false}));

TEST(HttpScope, NamedHostWithDefaultPort) {
  const std::vector<std::string> scope = {"https://api.example.com/*"};
  const std::vector<ScopeCase> cases = {
      {"https://api.example.com/v1", true},       {"https://api.example.com:443/v1", true},
      {"https://API.Example.com/v1", true},       {"https://api.example.com:8443/v1", false},
      {"https://api.example.com.evil/v1", false}, {"https://api.example.com@evil/v1", false},
      {"https://evil/api.example.com/", false},   {"http://api.example.com/v1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_in_scope(c.url, scope), c.in_scope) << c.url;
}

TEST(HttpScope, PathPatternWithoutWildcardIsExact) {
  const std::vector<std::string> scope = {"https://api.example.com/only"};
  EXPECT_TRUE(url_in_scope("https://api.example.com/only", scope));
  EXPECT_FALSE(url_in_scope("https://api.example.com/only/more", scope));
  EXPECT_FALSE(url_in_scope("https://api.example.com/", scope));
}

TEST(HttpScope, EmptyOrBrokenPatternsAdmitNothing) {
  EXPECT_FALSE(url_in_scope("https://127.0.0.1:8443/x", {}));
  const std::vector<std::string> broken = {"garbage", "", "*"};
  EXPECT_FALSE(url_in_scope("https://127.0.0.1:8443/x", broken));
}

}  // namespace
}  // namespace kestrova
