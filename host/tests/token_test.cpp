#include "app/commands/token.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_protection.h"
#include "temp_data_home.h"

namespace kestrova {
namespace {

class Token : public testing::TempDataHome {};

std::string base64_of(const std::vector<std::uint8_t>& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

bool is_padded_standard_base64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  const auto body_end = text.find_last_not_of('=');
  if (text.size() - body_end - 1 > 2) return false;
  for (std::size_t i = 0; i <= body_end; ++i) {
    const char c = text[i];
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!ok) return false;
  }
  return true;
}

TEST_F(Token, RoundTripsEveryKindOfToken) {
  const std::vector<std::string> tokens{
      "",
      "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMzgwMDAwMDAwMCJ9.c2lnbmF0dXJl",
      "前台令牌-ü-\xF0\x9F\x99\x82",  // CJK, Latin-1 and an emoji (4-byte UTF-8)
      std::string(5000, 'x'),
  };
  for (const auto& token : tokens) {
    const auto protected_text = protect_token(token);
    ASSERT_TRUE(protected_text.has_value()) << protected_text.error();
    EXPECT_TRUE(is_padded_standard_base64(*protected_text)) << *protected_text;
    const auto restored = unprotect_token(*protected_text);
    ASSERT_TRUE(restored.has_value()) << restored.error();
    EXPECT_EQ(*restored, token);
  }
}

TEST_F(Token, ProtectedTextNeverShowsTheToken) {
  const std::string token = "plain-token-value";
  const auto protected_text = protect_token(token);
  ASSERT_TRUE(protected_text.has_value());
  EXPECT_EQ(protected_text->find(token), std::string::npos);
  EXPECT_EQ(protected_text->find(base64_of({token.begin(), token.end()}).substr(0, 12)), std::string::npos);
}

struct BadValue {
  std::string name;
  std::string value;
  std::string step;  // what the error text must name
};

class UnprotectRefuses : public testing::TempDataHome, public ::testing::WithParamInterface<BadValue> {};

TEST_P(UnprotectRefuses, WithAnErrorNamingTheStepButNotTheValue) {
  const auto result = unprotect_token(GetParam().value);
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find(GetParam().step), std::string::npos) << result.error();
  EXPECT_EQ(result.error().find(GetParam().value), std::string::npos) << result.error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnprotectRefuses,
    ::testing::Values(
        BadValue{"percent_signs", "%%%%", "Base64"}, BadValue{"unpadded", "QUJDRA", "Base64"},
        BadValue{"inner_blank", "QUJD RA==", "Base64"}, BadValue{"trailing_newline", "QUJDRA==\n", "Base64"},
        BadValue{"url_alphabet", "-_-_", "Base64"}, BadValue{"short_blob", "QUJDRA==", "protected data"},
        // 48 bytes: long enough for nonce and tag, but sealed by nobody
        BadValue{"no_blob", "c2VjcmV0LXRva2VuLXNlY3JldC10b2tlbi1zZWNyZXQtdG9rZW4tc2VjcmV0LXRva2Vu",
                 "another user"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(Token, TamperedOrForeignTextIsRefusedWithoutTheToken) {
  const std::string token = "token-from-login";
  const auto protected_text = protect_token(token);
  ASSERT_TRUE(protected_text.has_value());

  std::string tampered = *protected_text;
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  const auto damaged = unprotect_token(tampered);
  ASSERT_FALSE(damaged.has_value());
  EXPECT_EQ(damaged.error().find(token), std::string::npos);
  EXPECT_EQ(damaged.error().find(tampered), std::string::npos);

  use(root_ / "other-user");
  const auto foreign = unprotect_token(*protected_text);
  ASSERT_FALSE(foreign.has_value());
  EXPECT_EQ(foreign.error().find(token), std::string::npos);
}

TEST_F(Token, BytesThatAreNotUtf8AreRefused) {
  const std::vector<std::string> not_utf8{
      "\xFF\xFE",          // never valid
      "abc\x80",           // stray continuation byte
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE4\xBD",          // cut short
  };
  for (const auto& bytes : not_utf8) {
    const auto blob =
        platform::protect_data({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(blob.has_value());
    const auto result = unprotect_token(base64_of(*blob));
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("UTF-8"), std::string::npos) << result.error();
  }
}

}  // namespace
}  // namespace kestrova
