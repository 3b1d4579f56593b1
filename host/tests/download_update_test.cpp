// The installer download against local servers: the real transfer, file, signature check (with
// signatures made by the minisign tool) and, where it matters, the real start.
#include "app/upgrade/download_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/upgrade.h"
#include "app/upgrade/engine_streamed_get.h"
#include "fakes/fake_app.h"
#include "platform/start_program.h"
#include "support/file_test_server.h"
#include "support/https_test_server.h"
#include "support/minisign_tool.h"
#include "support/temp_dir.h"

namespace kestrova::upgrade {
namespace {

namespace fs = std::filesystem;
using testing::FileRoute;
using testing::FileTestServer;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Short bounds, so a stalled server fails a test in seconds.
constexpr TransferBounds test_bounds{.connect_timeout = std::chrono::seconds(10),
                                     .low_speed_bytes_per_second = 1,
                                     .low_speed_time = std::chrono::seconds(2),
                                     .max_redirects = 10};

FileRoute stalled_after(std::size_t bytes) {
  FileRoute route;
  route.stall_after = bytes;
  return route;
}

FileRoute redirect_to(const std::string& location) {
  FileRoute route;
  route.status = 302;
  route.location = location;
  return route;
}

FileRoute serving(const std::string& body) {
  FileRoute route;
  route.body = body;
  return route;
}

std::string installer_body(std::size_t size) {
  std::string body = "#!/bin/sh\nexit 0\n";
  while (body.size() < size) body += static_cast<char>('a' + body.size() % 26);
  body.resize(size);
  return body;
}

class DownloadUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(downloads_);
    fs::create_directories(dir_ / "keys");
    key_ = testing::make_minisign_key(dir_ / "keys");
    check_ = platform::make_installer_signature_check(key_.public_line);
  }

  // Serves `body` at `path` with its signature at path + ".minisig" (signed over `signed_body`).
  void serve_signed(const std::string& path, const std::string& body, FileRoute route = {},
                    const std::optional<std::string>& signed_body = std::nullopt) {
    const auto file = dir_ / "keys" / "to-sign";
    write_file(file, signed_body.value_or(body));
    testing::minisign_sign(key_, file, dir_ / "keys" / "to-sign.minisig");
    route.body = body;
    server_.set(path, route);
    server_.set(path + ".minisig", serving(read_file(dir_ / "keys" / "to-sign.minisig")));
  }

  DownloadDeps deps() {
    return DownloadDeps{
        .http = http_.get(),
        .signature = check_.get(),
        .downloads_dir = [this]() -> std::expected<fs::path, std::string> { return downloads_; },
        .start =
            [this](const fs::path& file) -> std::expected<void, std::string> {
              const std::scoped_lock lock(mutex_);
              started_.push_back(file);
              return {};
            },
        .emit =
            [this](const Progress& p) {
              const std::scoped_lock lock(mutex_);
              events_.push_back(p);
              return true;
            },
    };
  }

  [[nodiscard]] std::vector<fs::path> saved() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(downloads_)) files.push_back(entry.path().filename());
    return files;
  }

  TempDir dir_;
  fs::path downloads_ = dir_ / "Downloads";
  testing::MinisignKey key_;
  std::unique_ptr<platform::InstallerSignatureCheck> check_;
  TransferEngine engine_{TlsTrust{}};
  std::unique_ptr<StreamedGet> http_ = make_engine_streamed_get(engine_, test_bounds);
  FileTestServer server_;
  std::mutex mutex_;
  std::vector<Progress> events_;
  std::vector<fs::path> started_;
};

TEST_F(DownloadUpdate, SavesChecksAndStartsTheInstallerReportingEachChunk) {
  const std::string body = installer_body(300'000);
  serve_signed("/dl/setup.run", body);
  ASSERT_TRUE(download_update(deps(), server_.url("/dl/setup.run?channel=stable#notes")).has_value());
  EXPECT_EQ(read_file(downloads_ / "setup.run"), body);
  ASSERT_EQ(started_, std::vector<fs::path>{downloads_ / "setup.run"});
  ASSERT_FALSE(events_.empty());
  for (std::size_t i = 1; i < events_.size(); ++i) EXPECT_LE(events_[i - 1].percent, events_[i].percent);
  EXPECT_EQ(events_.back().percent, 100);
  EXPECT_TRUE(events_.back().done);
  // The signature is asked for beside the address, its query kept.
  EXPECT_EQ(server_.requested().back(), "/dl/setup.run.minisig?channel=stable");
}

TEST_F(DownloadUpdate, TheCommandTaskSendsOnePayloadPerChunkFromTheCallingWindowAndAnswersNull) {
  // 1000 bytes in two chunks of 500: the server holds the second until the first was reported.
  serve_signed("/dl/setup.run", installer_body(1000), stalled_after(500));
  testing::ReplyProbe probe;
  DownloadDeps d = deps();
  struct ReleasingApp : testing::FakeApp {
    FileTestServer* server = nullptr;
    void emit(const std::string& event, const Json& payload, const std::string& source) override {
      FakeApp::emit(event, payload, source);
      server->release_stalls();
    }
  } releasing;
  releasing.server = &server_;
  kestrova::upgrade_task_with(
      CommandCall{"upgrade", {{"downloadUrl", server_.url("/dl/setup.run")}}, "upgrade", &releasing, probe.reply()},
      d);
  ASSERT_EQ(probe.count, 1);
  EXPECT_TRUE(probe.ok) << probe.value;
  EXPECT_EQ(probe.value, nullptr);
  ASSERT_EQ(releasing.emitted.size(), 2u);
  for (const auto& e : releasing.emitted) {
    EXPECT_EQ(e.event, "updating_per");
    EXPECT_EQ(e.source, "upgrade");
  }
  EXPECT_EQ(releasing.emitted[0].payload.dump(), R"({"done":false,"percent":50})");
  EXPECT_EQ(releasing.emitted[1].payload.dump(), R"({"done":true,"percent":100})");
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(DownloadUpdate, ANotFoundAnswerFailsBeforeAnyFileOrEvent) {
  const auto result = download_update(deps(), server_.url("/dl/missing.run"));
  EXPECT_EQ(result.error(), "upgrade_download error!");
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(started_.empty());
}

TEST_F(DownloadUpdate, AnAddressThatIsNoneFailsWithoutARequest) {
  for (const std::string url : {"", "setup.run", "ftp://127.0.0.1/setup.run"}) {
    EXPECT_EQ(download_update(deps(), url).error(), "upgrade_download error!") << url;
  }
  EXPECT_TRUE(server_.requested().empty());
  EXPECT_TRUE(saved().empty());
}

TEST_F(DownloadUpdate, ARedirectedDownloadKeepsTheNameOfTheAddressAsked) {
  const std::string body = installer_body(20'000);
  serve_signed("/files/build-4711.bin", body);
  server_.set("/dl/setup.run", redirect_to("/files/build-4711.bin"));
  server_.set("/dl/setup.run.minisig", redirect_to("/files/build-4711.bin.minisig"));
  ASSERT_TRUE(download_update(deps(), server_.url("/dl/setup.run")).has_value());
  EXPECT_EQ(saved(), std::vector<fs::path>{"setup.run"});
  EXPECT_EQ(read_file(downloads_ / "setup.run"), body);
}

TEST_F(DownloadUpdate, ARedirectToAnythingButHttpOrHttpsIsRefused) {
  const auto target = dir_ / "keys" / "local.run";
  write_file(target, installer_body(100));
  for (const std::string& location : {"file://" + target.string(), std::string("ftp://127.0.0.1/setup.run")}) {
    server_.set("/dl/setup.run", redirect_to(location));
    EXPECT_EQ(download_update(deps(), server_.url("/dl/setup.run")).error(), "upgrade_download error!") << location;
  }
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(events_.empty());
}

TEST_F(DownloadUpdate, AnEarlierFileOfTheSameNameIsReplaced) {
  write_file(downloads_ / "setup.run", std::string(50'000, 'o'));
  const std::string body = installer_body(3000);
  serve_signed("/dl/setup.run", body);
  ASSERT_TRUE(download_update(deps(), server_.url("/dl/setup.run")).has_value());
  EXPECT_EQ(read_file(downloads_ / "setup.run"), body);
}

TEST_F(DownloadUpdate, UnsignedOrAlteredInstallersAreDeletedAndNeverStarted) {
  const std::string body = installer_body(40'000);
  server_.set("/unsigned/setup.run", serving(body));
  std::string altered = body;
  altered[20'000] ^= 0x20;
  serve_signed("/altered/setup.run", altered, {}, body);
  for (const std::string path : {"/unsigned/setup.run", "/altered/setup.run"}) {
    events_.clear();
    EXPECT_EQ(download_update(deps(), server_.url(path)).error(), "upgrade_download error!") << path;
    EXPECT_TRUE(saved().empty()) << path;
    ASSERT_FALSE(events_.empty()) << path;  // every chunk was reported before the check
    EXPECT_TRUE(events_.back().done) << path;
  }
  EXPECT_TRUE(started_.empty());
}

TEST_F(DownloadUpdate, AFailedStartKeepsTheVerifiedFile) {
  serve_signed("/dl/setup.run", "#!/nonexistent/interpreter\n");
  DownloadDeps d = deps();
  d.start = platform::start_detached_program;
  EXPECT_EQ(download_update(d, server_.url("/dl/setup.run")).error(), "failed to start external executable");
  EXPECT_EQ(read_file(downloads_ / "setup.run"), "#!/nonexistent/interpreter\n");
}

TEST_F(DownloadUpdate, ASecondCallWhileOneRunsIsRefusedBeforeAnyRequest) {
  serve_signed("/dl/setup.run", installer_body(10'000), stalled_after(4000));
  serve_signed("/other/setup.run", installer_body(100));
  std::expected<void, std::string> first;
  std::thread running([&] { first = upgrade(deps(), server_.url("/dl/setup.run")); });
  server_.wait_for_stall();
  EXPECT_EQ(upgrade(deps(), server_.url("/other/setup.run")).error(), "upgrade_download error!");
  server_.release_stalls();
  running.join();
  EXPECT_TRUE(first.has_value()) << first.error();
  for (const auto& target : server_.requested()) EXPECT_FALSE(target.starts_with("/other/")) << target;
  // Once the first has ended, the next call runs.
  EXPECT_TRUE(upgrade(deps(), server_.url("/other/setup.run")).has_value());
}

TEST_F(DownloadUpdate, AStalledServerEndsTheDownloadAndLeavesThePartialFile) {
  serve_signed("/dl/setup.run", installer_body(100'000), stalled_after(20'000));
  EXPECT_EQ(download_update(deps(), server_.url("/dl/setup.run")).error(), "upgrade_download error!");
  EXPECT_EQ(saved(), std::vector<fs::path>{"setup.run"});
  EXPECT_LE(fs::file_size(downloads_ / "setup.run"), 20'000u);
  EXPECT_TRUE(started_.empty());
}

TEST_F(DownloadUpdate, WithoutADeclaredLengthEveryEventIs255AndNeverDone) {
  FileRoute no_length;
  no_length.declare_length = false;
  serve_signed("/dl/setup.run", installer_body(30'000), no_length);
  const auto result = download_update(deps(), server_.url("/dl/setup.run"));
  ASSERT_TRUE(result.has_value()) << result.error() << " after " << events_.size() << " events";
  ASSERT_FALSE(events_.empty());
  for (const auto& e : events_) {
    EXPECT_EQ(e.percent, 255);
    EXPECT_FALSE(e.done);
  }
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(DownloadUpdate, NoDownloadsFolderOrNoFileAreTheirOwnFailures) {
  serve_signed("/dl/setup.run", installer_body(1000));
  DownloadDeps no_folder = deps();
  no_folder.downloads_dir = []() -> std::expected<fs::path, std::string> { return std::unexpected("none"); };
  EXPECT_EQ(download_update(no_folder, server_.url("/dl/setup.run")).error(), "文件下载目录不存在");
  fs::create_directory(downloads_ / "setup.run");
  EXPECT_EQ(download_update(deps(), server_.url("/dl/setup.run")).error(), "文件创建失败");
  EXPECT_TRUE(events_.empty());
}

TEST_F(DownloadUpdate, TheDefaultNameServesAnAddressWithoutAPath) {
  serve_signed("/", installer_body(500));
  ASSERT_TRUE(download_update(deps(), server_.url("/")).has_value());
  EXPECT_EQ(saved(), std::vector<fs::path>{"Kestrova助手"});
}

TEST(EngineStreamedGet, DownloadsOverVerifiedTlsWithTheEnginesTrust) {
  const std::string data = std::string(KESTROVA_TEST_DATA) + "/tls/";
  testing::HttpsTestServer server(data + "server_primary.pem", data + "server_primary.key");
  std::string body;
  std::optional<std::uint64_t> length;
  const StreamedGetHandler handler{
      .on_head = [&](long status, std::optional<std::uint64_t> l) { return (length = l), status == 200; },
      .on_chunk = [&](std::span<const char> c) { return body.append(c.data(), c.size()), true; }};
  TransferEngine trusting(TlsTrust{.extra_ca_pem = read_file(data + "ca_primary.pem"),
                                   .extra_ca_host = "127.0.0.1",
                                   .system_ca_file = {}});
  const auto trusted = make_engine_streamed_get(trusting, test_bounds)->get(server.url("/big/100000"), handler);
  ASSERT_TRUE(trusted.has_value()) << trusted.error();
  EXPECT_EQ(*trusted, TransferEnd::completed);
  EXPECT_EQ(body, std::string(100000, 'x'));
  EXPECT_EQ(length, 100000u);
  TransferEngine system_only(TlsTrust{});
  EXPECT_FALSE(make_engine_streamed_get(system_only, test_bounds)->get(server.url("/big/100000"), handler).has_value());
}

}  // namespace
}  // namespace kestrova::upgrade
