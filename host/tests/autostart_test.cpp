// The Linux Run key: XDG autostart entries under a temporary $XDG_CONFIG_HOME. Exec lines are
// checked by GIO's own desktop-entry loader and by really starting the program they name.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/startup_on_window.h"
#include "platform/run_key.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using platform::RunValueRemoval;
using platform::RunValueType;

// The value name is also the entry's file name and its Name= line, so the non-ASCII characters are
// checked in both places.
const std::string value_name = "Kestrova助手";

// Captures one environment variable on construction and puts it back on destruction: reset to the
// saved text if it was set, removed if it was unset.
class SavedEnv {
 public:
  // The name is held as a raw pointer, not copied, so it must outlive the object; every caller
  // here passes a string literal.
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  // Copying is disabled because two copies would each restore the variable on destruction.
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;
  ~SavedEnv() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

// Points the user's autostart location at a fresh temporary tree, so no test touches the real
// desktop session.
class Autostart : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable std::string.
  // Neither config nor home exists yet, so the key must create the folders it needs.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrova-config-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // HOME is redirected too, because when XDG_CONFIG_HOME is unusable the expected fallback is
    // $HOME/.config.
    setenv("HOME", (root_ / "home").c_str(), 1);
  }
  // Errors are ignored so that a missing or half-removed tree never fails a test that has already
  // passed.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Where the tests expect the entry while XDG_CONFIG_HOME is the value SetUp set:
  // config/autostart/<value name>.desktop.
  [[nodiscard]] fs::path entry_file() const {
    return root_ / "config" / "autostart" / (value_name + ".desktop");
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Creates the parent folders first, so a test can plant an entry before the key has made the
  // autostart folder.
  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Declared before root_ and key_, so both variables are captured before SetUp changes them and
  // restored only when the members are destroyed after TearDown.
  SavedEnv saved_config_{"XDG_CONFIG_HOME"};
  SavedEnv saved_home_{"HOME"};
  fs::path root_;
  // Made when the fixture is constructed, before SetUp sets the variables. The tests therefore
  // pass only if the key reads the environment on each call.
  std::unique_ptr<platform::RunKey> key_ = platform::make_user_run_key();
};

TEST_F(Autostart, SetQueryRemoveRoundTrip) {
  // The outer result reports failure and the inner optional reports absence, so a missing entry is
  // a success with no value.
  auto absent = key_->query(value_name);
  ASSERT_TRUE(absent.has_value()) << absent.error();
  EXPECT_FALSE(absent->has_value());

  const std::string data = "/opt/kestrova/kestrova-assistant ";
  ASSERT_TRUE(key_->set_text(value_name, data).has_value());  // creates the autostart folder
  ASSERT_TRUE(fs::is_regular_file(entry_file()));
  // Written through a temporary file: nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(entry_file().parent_path()), fs::directory_iterator{}), 1);
  struct stat info {};
  ASSERT_EQ(stat(entry_file().c_str(), &info), 0);
  // Only the permission bits are compared; 0644 is read-write for the owner and read-only for
  // everyone else.
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  auto present = key_->query(value_name);
  ASSERT_TRUE(present.has_value()) << present.error();
  ASSERT_TRUE(present->has_value());
  EXPECT_EQ((*present)->type, RunValueType::text);
  EXPECT_EQ((*present)->data, data);  // the trailing blank included

  const std::string text = read(entry_file());
  EXPECT_TRUE(text.starts_with("[Desktop Entry]\n")) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nName=Kestrova助手\n"), std::string::npos) << text;

  auto removed = key_->remove(value_name);
  ASSERT_TRUE(removed.has_value()) << removed.error();
  EXPECT_EQ(*removed, RunValueRemoval::deleted);
  EXPECT_FALSE(fs::exists(entry_file()));
  // Removing an absent entry is not an error: it succeeds and reports not_found.
  auto again = key_->remove(value_name);
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(*again, RunValueRemoval::not_found);
  auto gone = key_->query(value_name);
  ASSERT_TRUE(gone.has_value());
  EXPECT_FALSE(gone->has_value());
}

// Each case sets or unsets XDG_CONFIG_HOME, then removes the entry again so the next case starts
// with no file. With the variable empty, for example, the entry must land in
// root/home/.config/autostart.
TEST_F(Autostart, FolderFollowsTheBaseDirectoryRules) {
  struct Case {
    std::optional<std::string> xdg_config_home;  // nullopt: unset
    fs::path expected_folder;
  };
  const std::vector<Case> cases{
      {(root_ / "config").string(), root_ / "config" / "autostart"},
      {std::nullopt, root_ / "home" / ".config" / "autostart"},
      {"", root_ / "home" / ".config" / "autostart"},
      {"relative/config", root_ / "home" / ".config" / "autostart"},  // relative values are ignored
  };
  for (const auto& c : cases) {
    if (c.xdg_config_home) {
      setenv("XDG_CONFIG_HOME", c.xdg_config_home->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    ASSERT_TRUE(key_->set_text(value_name, "/bin/true ").has_value());
    EXPECT_TRUE(fs::exists(c.expected_folder / (value_name + ".desktop"))) << c.expected_folder;
    ASSERT_TRUE(key_->remove(value_name).has_value());
  }
}

// With both variables unset there is no folder to use, and each key operation must fail rather
// than act on some default path.
TEST_F(Autostart, EveryOperationFailsWithoutAFolderToUse) {
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_FALSE(key_->set_text(value_name, "/bin/true ").has_value());
  EXPECT_FALSE(key_->remove(value_name).has_value());
  EXPECT_FALSE(key_->query(value_name).has_value());

  // The command turns key failures into fixed messages, one for switching on and one for switching
  // off.
  const auto on = startup_on_window(true);
  ASSERT_FALSE(on.has_value());
  EXPECT_EQ(on.error(), "enable startup error!");
  const auto off = startup_on_window(false);
  ASSERT_FALSE(off.has_value());
  EXPECT_EQ(off.error(), "disable startup error!");
}

TEST_F(Autostart, UnreadableEntryIsAQueryFailure) {
  // A directory at the entry's path makes reading fail, and the query must return an error rather
  // than "absent" or "other".
  fs::create_directories(entry_file());  // a folder where the entry should be
  const auto value = key_->query(value_name);
  ASSERT_FALSE(value.has_value());
  EXPECT_FALSE(value.error().empty());
}

// Files under our name that would not start this program: present, of another type. Switching on
// replaces them; switching off removes them.
TEST_F(Autostart, ForeignOrDisabledEntriesAreOfAnotherType) {
  // The entry the key itself would write: a quoted Exec, and the stored value ending in the
  // desktop-entry escape \s, which the last check below reads back as "/opt/k ".
  const std::string ours =
      "[Desktop Entry]\nType=Application\nName=Kestrova助手\nExec=\"/opt/k\"\nX-Kestrova-Value=/opt/k\\s\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"garbage", "\x01\x02 not a desktop entry \xFF\n=\n["},
      {"empty", ""},
      {"hidden", ours + "Hidden=true\n"},
      {"hidden malformed", ours + "Hidden=perhaps\n"},
      {"not an application",
       "[Desktop Entry]\nType=Link\nName=x\nURL=http://example.invalid\nX-Kestrova-Value=/opt/k\n"},
      {"someone else's entry", "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other\n"},
      {"entry in another group",
       "[Something Else]\nType=Application\nExec=/opt/k\nX-Kestrova-Value=/opt/k\n"},
  };
  for (const auto& [name, text] : cases) {
    write(entry_file(), text);
    const auto before = key_->query(value_name);
    ASSERT_TRUE(before.has_value()) << name << ": " << before.error();
    ASSERT_TRUE(before->has_value()) << name;
    // RunValueType::other means something exists under the name but is not a text value this
    // program can use.
    EXPECT_EQ((*before)->type, RunValueType::other) << name;

    const auto on = startup_on_window(true);
    ASSERT_TRUE(on.has_value()) << name << ": " << on.error();
    EXPECT_TRUE(*on) << name;
    const auto after = key_->query(value_name);
    ASSERT_TRUE(after.has_value() && after->has_value()) << name;
    EXPECT_EQ((*after)->type, RunValueType::text) << name;

    // The foreign text is planted again, so switching off is tested against it and not against the
    // entry that switching on just wrote.
    write(entry_file(), text);
    const auto off = startup_on_window(false);
    ASSERT_TRUE(off.has_value()) << name << ": " << off.error();
    EXPECT_FALSE(*off) << name;
    EXPECT_FALSE(fs::exists(entry_file())) << name;
  }
  // Sanity of the table: the unchanged entry of ours does count as on.
  write(entry_file(), ours);
  const auto plain = key_->query(value_name);
  ASSERT_TRUE(plain.has_value() && plain->has_value());
  EXPECT_EQ((*plain)->type, RunValueType::text);
  EXPECT_EQ((*plain)->data, "/opt/k ");
}

// /proc/self/exe resolves to the running test binary, the program the command registers, followed
// by the trailing blank the data carries.
TEST_F(Autostart, CommandSwitchesTheRealEntry) {
  const auto on = startup_on_window(true);
  ASSERT_TRUE(on.has_value()) << on.error();
  EXPECT_TRUE(*on);
  const auto value = key_->query(value_name);
  ASSERT_TRUE(value.has_value() && value->has_value());
  EXPECT_EQ((*value)->data, fs::read_symlink("/proc/self/exe").string() + " ");

  // The second call finds no entry left and must still succeed and report off.
  for (int i = 0; i < 2; ++i) {
    const auto off = startup_on_window(false);
    ASSERT_TRUE(off.has_value()) << off.error();
    EXPECT_FALSE(*off);
  }
}

// GIO tolerates some characters left bare inside quotes that other launchers read differently
// (`$` and backquotes start substitutions elsewhere), so the Exec value is also checked as written.
TEST_F(Autostart, ExecEscapesEveryReservedCharacterInsideQuotes) {
  // Exec values as GKeyFile returns them, after key-file unescaping. Inside the quotes a backslash
  // precedes a double quote, a backslash, a dollar sign or a backquote, while a single quote and
  // non-ASCII text stay bare. A path containing % runs /bin/sh instead, whose script execs $0, and
  // the path comes next with each % doubled.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/opt/front desk/k", R"("/opt/front desk/k")"},
      {"/opt/a\"b", R"("/opt/a\"b")"},
      {"/opt/a\\b", R"("/opt/a\\b")"},
      {"/opt/a$b", R"("/opt/a\$b")"},
      {"/opt/a`b`", R"("/opt/a\`b\`")"},
      {"/opt/it's", R"("/opt/it's")"},
      {"/opt/前台", R"("/opt/前台")"},
      {"/opt/100%", R"("/bin/sh" "-c" "exec \"\$0\"" "/opt/100%%")"},
  };
  for (const auto& [path, exec] : cases) {
    ASSERT_TRUE(key_->set_text(value_name, path + " ").has_value());
    GKeyFile* file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(file, entry_file().c_str(), G_KEY_FILE_NONE, nullptr));
    // A missing key yields null, which is shown as "(none)" so that the failure message stays
    // readable.
    gchar* value = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    EXPECT_EQ(std::string(value != nullptr ? value : "(none)"), exec) << path;
    g_free(value);
    g_key_file_unref(file);
  }
}

// --- Exec quoting, proven by starting the program -------------------------------------------

struct AppInfoRelease {
  // Deleters that let unique_ptr release GLib objects through GLib's own functions.
  void operator()(GDesktopAppInfo* info) const noexcept { g_object_unref(info); }
};
struct ErrorRelease {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};

class ExecQuoting : public Autostart, public ::testing::WithParamInterface<std::string> {};

// Starts the entry as a desktop would and returns what the program saw: its own path ($0) and
// its number of arguments.
std::string launch_and_report(const fs::path& entry) {
  // A null result means GIO did not accept the file as an application entry. This and each later
  // failure returns a reason instead of asserting, so the caller's ASSERT_EQ against "" prints it.
  std::unique_ptr<GDesktopAppInfo, AppInfoRelease> info(g_desktop_app_info_new_from_filename(entry.c_str()));
  if (!info) return "the entry did not load as an application";
  GPid pid = 0;
  GError* raw = nullptr;
  // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for the waitpid below. The pid callback, made a
  // plain function pointer by unary +, stores the child's pid in pid.
  const bool launched = g_desktop_app_info_launch_uris_as_manager(
      info.get(), nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
      +[](GDesktopAppInfo*, GPid child, gpointer out) { *static_cast<GPid*>(out) = child; }, &pid, &raw);
  std::unique_ptr<GError, ErrorRelease> error(raw);
  if (!launched) return std::string("launch failed: ") + (error ? error->message : "?");
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return "no child to wait for";
  // Only a normal exit with code 0 counts; anything else means the script did not run or failed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the program failed";
  return "";
}

TEST_P(ExecQuoting, StartsTheProgramWhosePathTheDataNames) {
  // No desktop session in tests: keep GIO from looking for a session bus to announce the launch.
  SavedEnv saved_bus("DBUS_SESSION_BUS_ADDRESS");
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrova-test-bus", 1);
  // The script writes its report to the file this variable names, and the SavedEnv restores the
  // variable when the test ends.
  SavedEnv saved_mark("KESTROVA_LAUNCH_MARK");
  const fs::path mark = root_ / "launched.txt";
  setenv("KESTROVA_LAUNCH_MARK", mark.c_str(), 1);

  // The parameter appears in both the folder and the file name: "it's" gives root/it's/it's
  // assistant, so quoting must hold for every part of the path.
  const fs::path program = root_ / GetParam() / (GetParam() + " assistant");
  // The script prints $0 and $#, one per line. Getting the full path and 0 proves that Exec split
  // into exactly one word, the program path, with no field code adding arguments.
  write(program, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > \"$KESTROVA_LAUNCH_MARK\"\n");
  // owner_all sets the mode to 0700 so the script can be executed.
  fs::permissions(program, fs::perms::owner_all);

  ASSERT_TRUE(key_->set_text(value_name, program.string() + " ").has_value());
  ASSERT_EQ(launch_and_report(entry_file()), "");
  EXPECT_EQ(read(mark), program.string() + "\n0\n");

  const auto value = key_->query(value_name);
  ASSERT_TRUE(value.has_value() && value->has_value());
  EXPECT_EQ((*value)->data, program.string() + " ");
}

INSTANTIATE_TEST_SUITE_P(Paths, ExecQuoting,
                         ::testing::Values("front desk", "say \"hi\"", "it's", "back\\slash", "cost $HOME",
                                           "100% sure %f %u", "back`tick`", "前台 助手", "semi;colon & pipe|",
                                           "  leading and trailing  ", "tab\there"));

}  // namespace
}  // namespace kestrova
