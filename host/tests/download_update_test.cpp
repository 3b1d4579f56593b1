// The installer download against local servers: the real transfer, file, signature check (with
// signatures made by the minisign tool) and, where it matters, the real start.
#include "app/upgrade/download_update.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/upgrade.h"
#include "app/upgrade/engine_streamed_get.h"
#include "fakes/fake_app.h"
#include "platform/installer_folder.h"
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

using namespace std::chrono_literals;

// The real bounds, shortened so that a stalled or trickling server fails a test in seconds.
constexpr TransferBounds test_bounds{.connect_timeout = 10s,
                                     .least_bytes_per_second = 1024,
                                     .rate_window = 2s,
                                     .total_timeout = {},
                                     .max_redirects = 10};
constexpr TransferBounds test_signature_bounds{.connect_timeout = 10s,
                                               .least_bytes_per_second = 1024,
                                               .rate_window = 60s,
                                               .total_timeout = 1500ms,
                                               .max_redirects = 10};

constexpr std::string_view running_version = "1.0.3";

std::string signed_as(const std::string& version) {
  return "timestamp:1765000000\tfile:setup.run\tversion:" + version;
}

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

// The call's failure text, or "succeeded": never reads the error of a success.
std::string outcome(const std::expected<void, std::string>& result) {
  return result ? "succeeded" : result.error();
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
    fs::create_directories(private_);
    fs::create_directories(dir_ / "keys");
    key_ = testing::make_minisign_key(dir_ / "keys");
    check_ = platform::make_installer_signature_check(key_.public_line);
  }

  // Serves `body` at `path` with its signature at path + ".minisig" (signed over `signed_body`,
  // with `comment` as its trusted comment), from `server` (the fixture's own by default). Returns
  // the signature's text.
  std::string serve_signed(const std::string& path, const std::string& body, FileRoute route = {},
                           const std::optional<std::string>& signed_body = std::nullopt,
                           const std::string& comment = signed_as("1.0.4"),
                           FileTestServer* server = nullptr) {
    if (server == nullptr) server = &server_;
    const auto file = dir_ / "keys" / "to-sign";
    write_file(file, signed_body.value_or(body));
    testing::minisign_sign(key_, file, dir_ / "keys" / "to-sign.minisig", comment);
    route.body = body;
    server->set(path, route);
    std::string signature = read_file(dir_ / "keys" / "to-sign.minisig");
    server->set(path + ".minisig", serving(signature));
    return signature;
  }

  DownloadDeps deps() {
    return DownloadDeps{
        .http = http_.get(),
        .signature = check_.get(),
        .downloads_dir = [this]() -> std::expected<fs::path, std::string> { return downloads_; },
        .installer_dir = [this] { return platform::new_upgrade_folder(private_); },
        .start = [this](const platform::SavedFile& file) -> std::expected<void, std::string> {
          const std::scoped_lock lock(mutex_);
          started_.push_back(file.path());
          return {};
        },
        .emit =
            [this](const Progress& p) {
              const std::scoped_lock lock(mutex_);
              events_.push_back(p);
              return true;
            },
        .running_version = std::string(running_version),
        .installer_bounds = test_bounds,
        .signature_bounds = test_signature_bounds,
    };
  }

  [[nodiscard]] static std::vector<fs::path> names_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    return files;
  }
  [[nodiscard]] std::vector<fs::path> saved() const { return names_in(downloads_); }

  TempDir dir_;
  fs::path downloads_ = dir_ / "Downloads";
  fs::path private_ = dir_ / "private";
  testing::MinisignKey key_;
  std::unique_ptr<platform::InstallerSignatureCheck> check_;
  TransferEngine engine_{TlsTrust{}};
  std::unique_ptr<StreamedGet> http_ = make_engine_streamed_get(engine_);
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
  // What starts is the checked copy in a private folder of this download's own, executable by
  // this user only.
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].filename(), "setup.run");
  EXPECT_EQ(started_[0].parent_path().parent_path(), private_);
  EXPECT_EQ(read_file(started_[0]), body);
  for (const auto& made : {started_[0], started_[0].parent_path()}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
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
      CommandCall{
          "upgrade", {{"downloadUrl", server_.url("/dl/setup.run")}}, "upgrade", &releasing, probe.reply()},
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
  EXPECT_EQ(outcome(result), "upgrade_download error!");
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(started_.empty());
}

TEST_F(DownloadUpdate, AnAddressThatIsNoneFailsWithoutARequest) {
  for (const std::string url : {"", "setup.run", "ftp://127.0.0.1/setup.run"}) {
    EXPECT_EQ(outcome(download_update(deps(), url)), "upgrade_download error!") << url;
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
  for (const std::string& location :
       {"file://" + target.string(), std::string("ftp://127.0.0.1/setup.run")}) {
    server_.set("/dl/setup.run", redirect_to(location));
    EXPECT_EQ(outcome(download_update(deps(), server_.url("/dl/setup.run"))), "upgrade_download error!")
        << location;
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
    EXPECT_EQ(outcome(download_update(deps(), server_.url(path))), "upgrade_download error!") << path;
    EXPECT_TRUE(saved().empty()) << path;
    EXPECT_TRUE(names_in(private_).empty()) << path;
    ASSERT_FALSE(events_.empty()) << path;  // every chunk was reported before the check
    EXPECT_TRUE(events_.back().done) << path;
  }
  EXPECT_TRUE(started_.empty());
}

TEST_F(DownloadUpdate, AFailedStartKeepsTheVerifiedFile) {
  serve_signed("/dl/setup.run", "#!/nonexistent/interpreter\n");
  DownloadDeps d = deps();
  d.start = platform::start_detached_program;
  EXPECT_EQ(outcome(download_update(d, server_.url("/dl/setup.run"))), "failed to start external executable");
  EXPECT_EQ(read_file(downloads_ / "setup.run"), "#!/nonexistent/interpreter\n");
}

TEST_F(DownloadUpdate, ASecondCallWhileOneRunsIsRefusedBeforeAnyRequest) {
  serve_signed("/dl/setup.run", installer_body(10'000), stalled_after(4000));
  serve_signed("/other/setup.run", installer_body(100));
  std::expected<void, std::string> first;
  std::thread running([&] { first = upgrade(deps(), server_.url("/dl/setup.run")); });
  server_.wait_for_stall();
  EXPECT_EQ(outcome(upgrade(deps(), server_.url("/other/setup.run"))), "upgrade_download error!");
  server_.release_stalls();
  running.join();
  EXPECT_TRUE(first.has_value()) << first.error();
  for (const auto& target : server_.requested()) EXPECT_FALSE(target.starts_with("/other/")) << target;
  // Once the first has ended, the next call runs.
  EXPECT_TRUE(upgrade(deps(), server_.url("/other/setup.run")).has_value());
}

TEST_F(DownloadUpdate, AStalledOrTricklingServerEndsTheDownloadRemovesItsFileAndFreesTheNextCall) {
  FileRoute trickle;  // 100 bytes every 250 ms: 400 bytes a second, below the 1 KiB/s bound
  trickle.slice = 100;
  trickle.slice_pause = 250ms;
  serve_signed("/trickle/setup.run", installer_body(20'000), trickle);
  serve_signed("/stall/setup.run", installer_body(100'000), stalled_after(20'000));
  serve_signed("/dl/setup.run", installer_body(3000));
  for (const std::string path : {"/trickle/setup.run", "/stall/setup.run"}) {
    events_.clear();
    EXPECT_EQ(outcome(upgrade(deps(), server_.url(path))), "upgrade_download error!") << path;
    EXPECT_FALSE(events_.empty()) << path;  // it had got going
    EXPECT_TRUE(saved().empty()) << path;
    EXPECT_TRUE(started_.empty()) << path;
    // The one-download rule is free again: the next press downloads.
    EXPECT_TRUE(upgrade(deps(), server_.url("/dl/setup.run")).has_value()) << path;
    started_.clear();
    fs::remove(downloads_ / "setup.run");
  }
}

struct Abandoned {
  std::string name;
  FileRoute route;
  std::size_t size = 40'000;
  std::uint64_t limit_without_length = std::uint64_t{1} << 30;
};

// A server whose body no bound of libcurl's would end: bursts now and then (the scaled pattern of
// 12 KiB every 30 s against a minute's window), or more bytes than it declared or than any
// installer has. Each is given up on the host's own count, leaves no file and frees the next call.
TEST_F(DownloadUpdate, BurstsOrABodyPastItsLengthAreGivenUpTheirFileRemovedAndTheNextCallFree) {
  FileRoute bursts;  // 410 bytes a second: never 2 KiB in the 2 s window; the whole takes 97 s
  bursts.slice = 410;
  bursts.slice_pause = 1s;
  FileRoute longer;  // declares 10,000 bytes, sends 40,000
  longer.declare_length = false;
  longer.declared_length = 10'000;
  FileRoute endless;  // no length: past the limit (shortened here from 1 GiB)
  endless.declare_length = false;
  const std::vector<Abandoned> cases = {
      {"bursts", bursts},
      {"longer_than_declared", longer},
      {"past_the_limit_without_a_length", endless, 40'000, 20'000},
  };
  serve_signed("/dl/setup.run", installer_body(3000));
  for (const auto& c : cases) {
    serve_signed("/" + c.name + "/setup.run", installer_body(c.size), c.route);
    DownloadDeps d = deps();
    d.installer_bounds.body_limit_without_length = c.limit_without_length;
    events_.clear();
    auto call =
        std::async(std::launch::async, [&] { return upgrade(d, server_.url("/" + c.name + "/setup.run")); });
    // A generous wait, far shorter than the body would take at its pace.
    ASSERT_EQ(call.wait_for(30s), std::future_status::ready) << c.name;
    EXPECT_EQ(outcome(call.get()), "upgrade_download error!") << c.name;
    EXPECT_FALSE(events_.empty()) << c.name;  // it had got going
    if (c.route.declared_length) {
      // Not a byte past the declared length reached the file.
      for (const auto& e : events_) EXPECT_LE(static_cast<int>(e.percent), 100) << c.name;
    }
    EXPECT_TRUE(saved().empty()) << c.name;
    EXPECT_TRUE(started_.empty()) << c.name;
    EXPECT_TRUE(upgrade(deps(), server_.url("/dl/setup.run")).has_value()) << c.name;
    started_.clear();
    fs::remove(downloads_ / "setup.run");
  }
}

// Files may grow to `bytes` only while this lives: a write past it fails (EFBIG) instead of
// raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : old_signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    const rlimit limited{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  FileSizeLimit(FileSizeLimit&&) = delete;
  FileSizeLimit& operator=(FileSizeLimit&&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }

 private:
  rlimit old_{};
  void (*old_signal_)(int);
};

struct Stopped {
  std::string name;
  std::size_t held_after;  // the server sends this many bytes of the body, then holds the rest
  std::string text;
};

// The host itself ends the download (the file takes no more bytes; no Downloads folder for the
// head): the transfer is cancelled then and there, not left to wait for the server's next piece,
// which here never comes. The rate window is the real minute, so only the cancel can end it in time.
TEST_F(DownloadUpdate, ADownloadTheHostStopsEndsAtOnceThoughTheServerHoldsItsNextPiece) {
  const std::vector<Stopped> cases = {
      {"failed_write", 20'000, "file write error!"},
      {"refused_head", 0, "文件下载目录不存在"},
  };
  serve_signed("/dl/setup.run", installer_body(3000));
  for (const auto& c : cases) {
    FileTestServer holding;
    serve_signed("/dl/setup.run", installer_body(100'000), stalled_after(c.held_after), std::nullopt,
                 signed_as("1.0.4"), &holding);
    DownloadDeps d = deps();
    d.installer_bounds = installer_bounds;
    d.installer_bounds.connect_timeout = 10s;
    if (c.name == "refused_head") {
      d.downloads_dir = []() -> std::expected<fs::path, std::string> { return std::unexpected("none"); };
    }
    std::optional<FileSizeLimit> full;
    if (c.name == "failed_write") full.emplace(1);
    auto call = std::async(std::launch::async, [&] { return upgrade(d, holding.url("/dl/setup.run")); });
    const bool ended = call.wait_for(30s) == std::future_status::ready;
    full.reset();
    holding.release_stalls();
    ASSERT_TRUE(ended) << c.name << ": the call waited for the server";
    EXPECT_EQ(outcome(call.get()), c.text) << c.name;
    EXPECT_TRUE(started_.empty()) << c.name;
    // The one-download rule is free again.
    EXPECT_TRUE(upgrade(deps(), server_.url("/dl/setup.run")).has_value()) << c.name;
    started_.clear();
  }
}

TEST_F(DownloadUpdate, ASignatureFetchThatNeverEndsIsGivenUpAndTheInstallerRemoved) {
  const std::string signature = serve_signed("/dl/setup.run", installer_body(5000));
  FileRoute held = serving(signature);
  held.stall_after = 10;  // a few bytes, then nothing until the test lets it go
  server_.set("/dl/setup.run.minisig", held);
  auto call = std::async(std::launch::async, [&] { return upgrade(deps(), server_.url("/dl/setup.run")); });
  // A generous wait: the call must end on its own bound, long before the server lets go.
  const bool ended = call.wait_for(30s) == std::future_status::ready;
  server_.release_stalls();
  ASSERT_TRUE(ended) << "the signature fetch had no overall limit";
  EXPECT_EQ(outcome(call.get()), "upgrade_download error!");
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(started_.empty());
  serve_signed("/dl/setup.run", installer_body(5000));
  EXPECT_TRUE(upgrade(deps(), server_.url("/dl/setup.run")).has_value());
}

struct SignedVersion {
  std::string name;
  std::string comment;
  bool starts = false;
};

class DownloadUpdateVersion : public DownloadUpdate, public ::testing::WithParamInterface<SignedVersion> {};

TEST_P(DownloadUpdateVersion, OnlyAnInstallerSignedAsANewerReleaseStarts) {
  const std::string body = installer_body(4000);
  serve_signed("/dl/setup.run", body, {}, std::nullopt, GetParam().comment);
  const auto result = download_update(deps(), server_.url("/dl/setup.run"));
  if (GetParam().starts) {
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(started_.size(), 1u);
    return;
  }
  EXPECT_EQ(outcome(result), "upgrade_download error!");
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(saved().empty());
  EXPECT_TRUE(names_in(private_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadUpdateVersion,
    ::testing::Values(SignedVersion{"newer", signed_as("1.0.4"), true},
                      SignedVersion{"newer_by_number_not_by_text", signed_as("1.0.10"), true},
                      SignedVersion{"newer_major", "version:2\ttimestamp:1765000000", true},
                      SignedVersion{"equal", signed_as("1.0.3"), false},
                      SignedVersion{"equal_with_a_zero_part", signed_as("1.0.3.0"), false},
                      SignedVersion{"older", signed_as("1.0.2"), false},
                      SignedVersion{"older_by_number_not_by_text", signed_as("0.10.99"), false},
                      SignedVersion{"missing", "timestamp:1765000000\tfile:setup.run", false},
                      SignedVersion{"empty", signed_as(""), false},
                      SignedVersion{"not_a_version", signed_as("latest"), false},
                      SignedVersion{"pre_release_form", signed_as("1.0.4-rc.1"), false}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(DownloadUpdate, AnOlderReleaseWhoseCommentWasRaisedAfterSigningIsRefused) {
  std::string signature =
      serve_signed("/dl/setup.run", installer_body(4000), {}, std::nullopt, signed_as("1.0.2"));
  const std::string old_line = "trusted comment: " + signed_as("1.0.2");
  signature.replace(signature.find(old_line), old_line.size(), "trusted comment: " + signed_as("1.0.4"));
  server_.set("/dl/setup.run.minisig", serving(signature));
  EXPECT_EQ(outcome(download_update(deps(), server_.url("/dl/setup.run"))), "upgrade_download error!");
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(saved().empty());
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
  EXPECT_EQ(outcome(download_update(no_folder, server_.url("/dl/setup.run"))), "文件下载目录不存在");
  fs::create_directory(downloads_ / "setup.run");
  EXPECT_EQ(outcome(download_update(deps(), server_.url("/dl/setup.run"))), "文件创建失败");
  EXPECT_TRUE(events_.empty());
}

TEST_F(DownloadUpdate, TheDefaultNameServesAnAddressWithoutAPath) {
  serve_signed("/", installer_body(500));
  ASSERT_TRUE(download_update(deps(), server_.url("/")).has_value());
  EXPECT_EQ(saved(), std::vector<fs::path>{"Kestrova助手"});
}

// What another program that can write the Downloads folder does to the installer's name while
// the host works on it.
struct Attack {
  std::string name;
  std::function<void(const fs::path& installer, const fs::path& scratch)> apply;
  bool leaves_a_file = true;  // the attacker's file stays at the name afterwards
};

const std::string evil_script = "#!/bin/sh\necho evil >> \"$0.evil\"\n";

const Attack attacks[] = {
    {"script_renamed_over",
     [](const fs::path& installer, const fs::path& scratch) {
       write_file(scratch / "evil.run", evil_script);
       fs::rename(scratch / "evil.run", installer);
     }},
    {"symbolic_link",
     [](const fs::path& installer, const fs::path& scratch) {
       write_file(scratch / "evil.run", evil_script);
       fs::remove(installer);
       fs::create_symlink(scratch / "evil.run", installer);
     }},
    {"fifo",
     [](const fs::path& installer, const fs::path&) {
       fs::remove(installer);
       ASSERT_EQ(::mkfifo(installer.c_str(), 0600), 0);
     }},
    {"deleted", [](const fs::path& installer, const fs::path&) { fs::remove(installer); }, false},
};

// Runs the attack on the installer's name when the signature is asked for: after the download,
// before the check.
class AttackBeforeCheck final : public StreamedGet {
 public:
  AttackBeforeCheck(StreamedGet& inner, std::function<void()> attack)
      : inner_(inner), attack_(std::move(attack)) {}
  std::expected<TransferEnd, TransferFailure> get(const std::string& url, const TransferBounds& bounds,
                                                  const StreamedGetHandler& handler) override {
    if (url.find(".minisig") != std::string::npos) attack_();
    return inner_.get(url, bounds, handler);
  }

 private:
  StreamedGet& inner_;
  std::function<void()> attack_;
};

// Runs the attack right after the real check has held: between the check and the start.
class AttackAfterCheck final : public platform::InstallerSignatureCheck {
 public:
  AttackAfterCheck(const platform::InstallerSignatureCheck& inner, std::function<void()> attack)
      : inner_(inner), attack_(std::move(attack)) {}
  [[nodiscard]] std::optional<std::string> detached_signature_suffix() const override {
    return inner_.detached_signature_suffix();
  }
  [[nodiscard]] std::expected<platform::SignedInstaller, std::string> verify(
      const platform::SavedFile& file, const std::optional<std::string>& detached) const override {
    auto checked = inner_.verify(file, detached);
    attack_();
    return checked;
  }

 private:
  const platform::InstallerSignatureCheck& inner_;
  std::function<void()> attack_;
};

enum class Moment { before_check, after_check };

class DownloadUpdateAttacked : public DownloadUpdate,
                               public ::testing::WithParamInterface<std::tuple<Attack, Moment>> {
 protected:
  // The deps with the attack hooked in at its moment.
  DownloadDeps attacked_deps() {
    const auto& [attack, moment] = GetParam();
    auto run = [this, apply = attack.apply] { apply(downloads_ / "setup.run", dir_ / "keys"); };
    DownloadDeps d = deps();
    if (moment == Moment::before_check) {
      get_ = std::make_unique<AttackBeforeCheck>(*http_, run);
      d.http = get_.get();
    } else {
      check_wrapper_ = std::make_unique<AttackAfterCheck>(*check_, run);
      d.signature = check_wrapper_.get();
    }
    return d;
  }

  // What the attacker left at the name is still there: nothing of theirs is deleted.
  void expect_attackers_file_kept() {
    if (!std::get<0>(GetParam()).leaves_a_file) return;
    std::error_code ec;
    EXPECT_TRUE(fs::symlink_status(downloads_ / "setup.run", ec).type() != fs::file_type::not_found);
    if (fs::is_regular_file(fs::symlink_status(downloads_ / "setup.run"))) {
      EXPECT_EQ(read_file(downloads_ / "setup.run"), evil_script);
    }
  }

  std::unique_ptr<StreamedGet> get_;
  std::unique_ptr<platform::InstallerSignatureCheck> check_wrapper_;
};

TEST_P(DownloadUpdateAttacked, WhatStartsIsTheInstallerWhoseSignatureHeld) {
  const std::string body = installer_body(50'000);
  serve_signed("/dl/setup.run", body);
  const auto result = download_update(attacked_deps(), server_.url("/dl/setup.run"));
  ASSERT_TRUE(result.has_value()) << result.error();
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(read_file(started_[0]), body);
  expect_attackers_file_kept();
}

TEST_P(DownloadUpdateAttacked, ARefusedInstallerTakesNothingOfTheAttackersWithIt) {
  std::string altered = installer_body(50'000);
  serve_signed("/dl/setup.run", altered, {}, altered + "x");
  EXPECT_EQ(outcome(download_update(attacked_deps(), server_.url("/dl/setup.run"))),
            "upgrade_download error!");
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(names_in(private_).empty());
  expect_attackers_file_kept();
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadUpdateAttacked,
                         ::testing::Combine(::testing::ValuesIn(attacks),
                                            ::testing::Values(Moment::before_check, Moment::after_check)),
                         [](const auto& param_info) {
                           return std::get<0>(param_info.param).name +
                                  (std::get<1>(param_info.param) == Moment::before_check
                                       ? "_before_the_check"
                                       : "_after_the_check");
                         });

// The real start, with a script renamed over the name after the check: the installer that runs
// is the one whose signature held, and the script never runs.
TEST_F(DownloadUpdate, ARenamedScriptNeverRunsTheCheckedInstallerDoes) {
  const fs::path ran = dir_ / "ran.txt";
  std::string body = "#!/bin/sh\necho checked >> '" + ran.string() + "'\n";
  body += std::string(40'000 - body.size(), '#');
  serve_signed("/dl/setup.run", body);
  DownloadDeps d = deps();
  d.start = platform::start_detached_program;
  const fs::path evil_ran = dir_ / "evil-ran.txt";
  AttackAfterCheck swapping(*check_, [&] {
    write_file(dir_ / "keys" / "evil.run", "#!/bin/sh\necho evil >> '" + evil_ran.string() + "'\n");
    ::chmod((dir_ / "keys" / "evil.run").c_str(), 0700);
    fs::rename(dir_ / "keys" / "evil.run", downloads_ / "setup.run");
  });
  d.signature = &swapping;
  ASSERT_TRUE(download_update(d, server_.url("/dl/setup.run")).has_value());
  // The installer is not waited for: give it a moment to write its line.
  for (int i = 0; i < 200 && !fs::exists(ran); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(read_file(ran), "checked\n");
  EXPECT_FALSE(fs::exists(evil_ran));
}

// Two copies of the program upgrading at once from addresses ending in the same name: one
// installer is good, the other's signature fails. The bad one's copy is made while the good one
// sits between its check and its start; what starts is still the good one, and the bad bytes
// never run.
TEST_F(DownloadUpdate, TwoUpgradesFromTheSameNameNeverStartEachOthersFile) {
  const fs::path good_ran = dir_ / "good-ran.txt";
  const fs::path bad_ran = dir_ / "bad-ran.txt";
  const auto script = [](const fs::path& record) {
    std::string body = "#!/bin/sh\necho ran >> '" + record.string() + "'\n";
    return body + std::string(30'000 - body.size(), '#');
  };
  FileTestServer other;
  serve_signed("/dl/setup.run", script(good_ran));
  serve_signed("/dl/setup.run", script(bad_ran), {}, script(bad_ran) + "x", signed_as("1.0.4"), &other);

  std::promise<void> good_checked;
  std::promise<void> bad_copied;
  std::shared_future<void> good_check_done = good_checked.get_future().share();
  std::shared_future<void> bad_copy_made = bad_copied.get_future().share();
  // The good one, once checked, waits for the bad one's copy before it goes on to start.
  AttackAfterCheck good_check(*check_, [&] {
    good_checked.set_value();
    bad_copy_made.wait_for(30s);
  });
  DownloadDeps good_deps = deps();
  good_deps.signature = &good_check;
  good_deps.start = platform::start_detached_program;
  // The bad one makes its copy only after the good one's check.
  AttackAfterCheck bad_check(*check_, [&] { bad_copied.set_value(); });
  DownloadDeps bad_deps = deps();
  bad_deps.signature = &bad_check;
  bad_deps.start = platform::start_detached_program;
  const fs::path other_downloads = dir_ / "Downloads-of-the-other";
  fs::create_directories(other_downloads);
  bad_deps.downloads_dir = [&]() -> std::expected<fs::path, std::string> { return other_downloads; };
  bad_deps.installer_dir = [&] {
    good_check_done.wait_for(30s);
    return platform::new_upgrade_folder(private_);
  };

  auto good = std::async(std::launch::async,
                         [&] { return download_update(good_deps, server_.url("/dl/setup.run")); });
  auto bad =
      std::async(std::launch::async, [&] { return download_update(bad_deps, other.url("/dl/setup.run")); });
  EXPECT_EQ(outcome(bad.get()), "upgrade_download error!");
  EXPECT_EQ(outcome(good.get()), "succeeded");
  // The installer is not waited for: give it a moment to write its line.
  for (int i = 0; i < 200 && !fs::exists(good_ran); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(read_file(good_ran), "ran\n");
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(bad_ran));
  // The good one's folder stays with its installer; the bad one's is gone.
  EXPECT_EQ(names_in(private_).size(), 1u);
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
  const auto trusted =
      make_engine_streamed_get(trusting)->get(server.url("/big/100000"), test_bounds, handler);
  ASSERT_TRUE(trusted.has_value()) << trusted.error().text;
  EXPECT_EQ(*trusted, TransferEnd::completed);
  EXPECT_EQ(body, std::string(100000, 'x'));
  EXPECT_EQ(length, 100000u);
  TransferEngine system_only(TlsTrust{});
  EXPECT_FALSE(make_engine_streamed_get(system_only)
                   ->get(server.url("/big/100000"), test_bounds, handler)
                   .has_value());
}

}  // namespace
}  // namespace kestrova::upgrade
