// The installer check against signatures made by the Debian minisign tool: what it accepts and
// what it refuses must agree with that independent implementation.
#include "platform/installer_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/minisign_tool.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

class InstallerSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = testing::make_minisign_key(dir_.path(), "maker");
    write_file(file_, "#!/bin/sh\necho installing\n" + std::string(100000, '#'));
    testing::minisign_sign(key_, file_, signature_, "timestamp:1765000000\tfile:setup.run");
    ASSERT_TRUE(testing::minisign_verifies(key_.public_file, file_, signature_));
  }

  std::expected<platform::SignedInstaller, std::string> check(const std::string& public_line,
                                                              const std::optional<std::string>& sig) {
    auto file = platform::SavedFile::open_existing(file_);
    if (!file) return std::unexpected(file.error());
    return platform::make_installer_signature_check(public_line)->verify(*file, sig);
  }

  TempDir dir_;
  testing::MinisignKey key_;
  std::filesystem::path file_ = dir_ / "setup.run";
  std::filesystem::path signature_ = dir_ / "setup.run.minisig";
};

TEST_F(InstallerSignature, AcceptsTheMakersSignature) {
  EXPECT_TRUE(check(key_.public_line, read_file(signature_)).has_value());
  EXPECT_EQ(platform::make_installer_signature_check(key_.public_line)->detached_signature_suffix(),
            ".minisig");
}

struct Tamper {
  std::string name;
  std::function<void(const std::filesystem::path& file, std::string& signature)> apply;
};

class InstallerSignatureRefuses : public InstallerSignature, public ::testing::WithParamInterface<Tamper> {};

TEST_P(InstallerSignatureRefuses, WhatMinisignRefusesToo) {
  std::string sig = read_file(signature_);
  GetParam().apply(file_, sig);
  write_file(signature_, sig);
  EXPECT_FALSE(testing::minisign_verifies(key_.public_file, file_, signature_));
  EXPECT_FALSE(check(key_.public_line, sig).has_value());
}

std::string replace_line(const std::string& text, int index, const std::string& line) {
  std::string out;
  std::size_t start = 0;
  for (int i = 0; start <= text.size(); ++i) {
    const auto end = text.find('\n', start);
    const std::string current =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    out += (i == index ? line : current);
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerSignatureRefuses,
    ::testing::Values(Tamper{"altered_byte",
                             [](const std::filesystem::path& file, std::string&) {
                               std::string content = read_file(file);
                               content[content.size() / 2] ^= 0x01;
                               write_file(file, content);
                             }},
                      Tamper{"appended_byte", [](const std::filesystem::path& file,
                                                 std::string&) { write_file(file, read_file(file) + "\n"); }},
                      Tamper{"trusted_comment_changed",
                             [](const std::filesystem::path&, std::string& sig) {
                               sig = replace_line(sig, 2,
                                                  "trusted comment: timestamp:1765000000\tfile:other.run");
                             }},
                      Tamper{"signature_line_garbled",
                             [](const std::filesystem::path&, std::string& sig) {
                               sig = replace_line(sig, 1, "RUQAAAAAAAAAAA==");
                             }},
                      Tamper{"not_a_signature", [](const std::filesystem::path&,
                                                   std::string& sig) { sig = "<html>404</html>"; }}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(InstallerSignature, TheVersionIsTheSignedTrustedCommentsVersionField) {
  struct Case {
    std::string comment;
    std::optional<std::string> version;  // nullopt: none named
  };
  const Case cases[] = {
      {"timestamp:1765000000\tfile:setup.run\tversion:1.0.4", "1.0.4"},
      {"version:2.1.0\ttimestamp:1765000000", "2.1.0"},
      {"timestamp:1765000000\tfile:setup.run", std::nullopt},
      {"timestamp:1765000000\tfile:version:1.0.4", std::nullopt},  // a field's value, not the field
      {"timestamp:1765000000\tversion:", ""},
      {"timestamp:1765000000\tversion:1.0.x",
       "1.0.x"},  // named as written; whether it is one is decided later
  };
  for (const auto& c : cases) {
    testing::minisign_sign(key_, file_, signature_, c.comment);
    const auto checked = check(key_.public_line, read_file(signature_));
    ASSERT_TRUE(checked.has_value()) << c.comment << ": " << checked.error();
    EXPECT_EQ(checked->version, c.version) << c.comment;
  }
  // Two version fields: nobody can say which was meant.
  testing::minisign_sign(key_, file_, signature_, "version:1.0.4\tversion:1.0.2");
  EXPECT_FALSE(check(key_.public_line, read_file(signature_)).has_value());
}

TEST_F(InstallerSignature, AVersionChangedAfterSigningIsRefused) {
  testing::minisign_sign(key_, file_, signature_, "timestamp:1765000000\tfile:setup.run\tversion:1.0.2");
  ASSERT_EQ(check(key_.public_line, read_file(signature_))->version, "1.0.2");
  write_file(signature_,
             replace_line(read_file(signature_), 2,
                          "trusted comment: timestamp:1765000000\tfile:setup.run\tversion:9.0.0"));
  EXPECT_FALSE(testing::minisign_verifies(key_.public_file, file_, signature_));
  EXPECT_FALSE(check(key_.public_line, read_file(signature_)).has_value());
}

TEST_F(InstallerSignature, AnotherKeyIsRefused) {
  const auto other = testing::make_minisign_key(dir_.path(), "other");
  EXPECT_FALSE(check(other.public_line, read_file(signature_)).has_value());
  // The same key id with another key behind it (a forged public key) is refused too.
  std::string forged = key_.public_line;
  forged.replace(forged.size() - 8, 4, other.public_line.substr(other.public_line.size() - 8, 4));
  EXPECT_FALSE(check(forged, read_file(signature_)).has_value());
}

TEST_F(InstallerSignature, AMissingSignatureOrKeyIsRefused) {
  EXPECT_FALSE(check(key_.public_line, std::nullopt).has_value());
  EXPECT_FALSE(check("", read_file(signature_)).has_value());
  EXPECT_FALSE(check("not base64!", read_file(signature_)).has_value());
}

TEST_F(InstallerSignature, TheUntrustedCommentIsNotCovered) {
  const std::string sig = replace_line(read_file(signature_), 0, "untrusted comment: anything at all");
  EXPECT_TRUE(check(key_.public_line, sig).has_value());
}

TEST_F(InstallerSignature, TheLegacyWholeFileFormIsRefused) {
  const auto legacy = dir_ / "legacy.minisig";
  ASSERT_EQ(
      testing::run_program({"minisign", "-S", "-l", "-W", "-s", key_.secret_file, "-m", file_, "-x", legacy}),
      0);
  EXPECT_FALSE(check(key_.public_line, read_file(legacy)).has_value());
}

}  // namespace
}  // namespace kestrova
