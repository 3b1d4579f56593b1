#include "platform/downloads_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// GLib reads user-dirs.dirs (and the home and config folders) once per process: each case asks in
// a child of its own, with its own environment. Only children ask for the Downloads folder, so
// none inherits an earlier answer.
std::string downloads_dir_in_child(const fs::path& home, const std::optional<fs::path>& config_home,
                                   const std::optional<fs::path>& download_env) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    setenv("HOME", home.c_str(), 1);
    if (config_home) {
      setenv("XDG_CONFIG_HOME", config_home->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    if (download_env) {
      setenv("XDG_DOWNLOAD_DIR", download_env->c_str(), 1);
    } else {
      unsetenv("XDG_DOWNLOAD_DIR");
    }
    const auto folder = platform::downloads_dir();
    const std::string answer = folder ? folder->string() : "error: " + folder.error();
    const bool written = write(out[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    _exit(written ? 0 : 1);
  }
  close(out[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the child failed";
  }
  return answer;
}

struct Case {
  std::string name;
  std::vector<std::string> folders;  // made below the home folder
  std::string user_dirs;             // the text of user-dirs.dirs; "$ROOT" stands for the home folder's path
  bool in_xdg_config_home = false;   // user-dirs.dirs in $XDG_CONFIG_HOME rather than ~/.config
  std::optional<std::string> download_env;  // $XDG_DOWNLOAD_DIR, below the home folder ("~": the home folder)
  std::optional<std::string> expected;      // below the home folder; nullopt: no folder
};

std::string with_root(std::string text, const fs::path& root) {
  for (std::size_t at; (at = text.find("$ROOT")) != std::string::npos;) text.replace(at, 5, root.string());
  return text;
}

TEST(DownloadsDir, ChoosesTheEnvironmentThenUserDirsThenHomeDownloads) {
  const std::vector<Case> cases = {
      {"an entry relative to the home folder, over ~/Downloads",
       {"下载", "Downloads"},
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
       false,
       std::nullopt,
       "下载"},
      {"an absolute entry",
       {"elsewhere/my dl", "Downloads"},
       "XDG_DOWNLOAD_DIR=\"$ROOT/elsewhere/my dl\"\n",
       false,
       std::nullopt,
       "elsewhere/my dl"},
      {"the entry in $XDG_CONFIG_HOME",
       {"from-config", "Downloads"},
       "XDG_DOWNLOAD_DIR=\"$HOME/from-config\"\n",
       true,
       std::nullopt,
       "from-config"},
      {"$XDG_DOWNLOAD_DIR over the entry",
       {"env-dl", "下载", "Downloads"},
       "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
       false,
       "env-dl",
       "env-dl"},
      {"$XDG_DOWNLOAD_DIR naming no folder",
       {"下载"},
       "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
       false,
       "gone",
       "下载"},
      {"an entry naming no folder",
       {"Downloads"},
       "XDG_DOWNLOAD_DIR=\"$HOME/gone\"\n",
       false,
       std::nullopt,
       "Downloads"},
      {"no entry", {"Downloads"}, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", false, std::nullopt, "Downloads"},
      // xdg-user-dirs turns a folder off by pointing it at the home folder.
      {"an entry naming the home folder",
       {"Downloads"},
       "XDG_DOWNLOAD_DIR=\"$HOME/\"\n",
       false,
       std::nullopt,
       "Downloads"},
      {"an entry naming the home folder, no ~/Downloads",
       {},
       "XDG_DOWNLOAD_DIR=\"$HOME\"\n",
       false,
       std::nullopt,
       std::nullopt},
      {"no folder at all", {}, "XDG_DOWNLOAD_DIR=\"$HOME/gone\"\n", false, std::nullopt, std::nullopt},
      // A download there could replace any file of the user's home that an address names.
      {"$XDG_DOWNLOAD_DIR naming the home folder", {"Downloads"}, "", false, "~", "Downloads"},
      {"$XDG_DOWNLOAD_DIR naming the home folder with a slash", {"Downloads"}, "", false, "", "Downloads"},
      {"$XDG_DOWNLOAD_DIR naming the home folder, over an entry",
       {"下载"},
       "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
       false,
       "~",
       "下载"},
      {"$XDG_DOWNLOAD_DIR naming the home folder, no ~/Downloads", {}, "", false, "~", std::nullopt},
  };
  for (const auto& c : cases) {
    testing::TempDir home;
    const fs::path config = c.in_xdg_config_home ? home / "xdg-config" : home / ".config";
    fs::create_directories(config);
    for (const auto& folder : c.folders) fs::create_directories(home / folder);
    testing::write_file(config / "user-dirs.dirs", with_root(c.user_dirs, home.path()));
    std::optional<fs::path> env;
    if (c.download_env) env = *c.download_env == "~" ? home.path() : home / *c.download_env;
    const std::string got =
        downloads_dir_in_child(home.path(), c.in_xdg_config_home ? std::optional(config) : std::nullopt, env);
    if (c.expected) {
      EXPECT_EQ(got, (home / *c.expected).string()) << c.name;
    } else {
      EXPECT_TRUE(got.starts_with("error: ")) << c.name << ": " << got;
    }
  }
}

}  // namespace
}  // namespace kestrova
