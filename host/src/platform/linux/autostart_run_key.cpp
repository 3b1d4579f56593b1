// The Run key in its Linux form: one XDG autostart entry per value,
// $XDG_CONFIG_HOME/autostart/<value name>.desktop. The entry starts the program the value's data
// names, and keeps the data itself in X-Kestrova-Value so a query gives back exactly what was set.
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/run_key.h"

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* entry_group = G_KEY_FILE_DESKTOP_GROUP;
constexpr const char* value_key = "X-Kestrova-Value";
constexpr int entry_mode = 0644;

struct KeyFileRelease {
  void operator()(GKeyFile* file) const noexcept { g_key_file_unref(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileRelease>;
struct ErrorRelease {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorRelease>;
struct CharRelease {
  void operator()(gchar* text) const noexcept { g_free(text); }
};
using CharPtr = std::unique_ptr<gchar, CharRelease>;

// Per the XDG base-directory rules a relative $XDG_CONFIG_HOME is ignored.
std::expected<fs::path, std::string> autostart_dir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    return fs::path(xdg) / "autostart";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return fs::path(home) / ".config" / "autostart";
  return std::unexpected("neither XDG_CONFIG_HOME nor HOME names an absolute folder");
}

// The value name becomes a file name: it must stay one inside the autostart folder.
std::expected<fs::path, std::string> entry_path(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::unexpected("the value name cannot name an autostart entry");
  }
  auto dir = autostart_dir();
  if (!dir) return dir;
  return *dir / (std::string(name) + ".desktop");
}

// A Run value's data is a command line without arguments: the program's path and, by custom, one
// blank after it, which carries nothing.
std::string_view program_of(std::string_view data) {
  if (data.ends_with(' ')) data.remove_suffix(1);
  return data;
}

// One argument of an Exec line: double-quoted, with `"`, backquote, `$` and `\` escaped, and `%`
// doubled because field codes are expanded inside quotes too. The key file's own escaping (of `\`,
// line breaks) is added when the line is stored.
std::string exec_argument(std::string_view argument) {
  std::string out = "\"";
  for (const char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '%':
        out += "%%";
        break;
      default:
        out += c;
    }
  }
  out += '"';
  return out;
}

// The Exec line that starts `program` with no arguments. GIO checks that an Exec line's program
// exists before it expands field codes, so a path with `%` (written `%%`) would never pass that
// check; such a path is handed to /bin/sh as an argument instead, where `%%` is expanded as usual.
std::string exec_line(std::string_view program) {
  if (program.find('%') == std::string_view::npos) return exec_argument(program);
  return exec_argument("/bin/sh") + " " + exec_argument("-c") + " " + exec_argument("exec \"$0\"") + " " +
         exec_argument(program);
}

std::string error_text(const ErrorPtr& error) { return error ? error->message : "unknown error"; }

class AutostartRunKey final : public RunKey {
 public:
  std::expected<void, std::string> set_text(std::string_view name, std::string_view data) override {
    const auto path = entry_path(name);
    if (!path) return std::unexpected(path.error());
    if (!g_utf8_validate(data.data(), static_cast<gssize>(data.size()), nullptr) ||
        data.find('\0') != std::string_view::npos) {
      return std::unexpected("the value's data is not valid text");
    }

    KeyFilePtr entry(g_key_file_new());
    const std::string name_text(name);
    const std::string data_text(data);
    g_key_file_set_string(entry.get(), entry_group, G_KEY_FILE_DESKTOP_KEY_TYPE,
                          G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(entry.get(), entry_group, G_KEY_FILE_DESKTOP_KEY_NAME, name_text.c_str());
    g_key_file_set_string(entry.get(), entry_group, G_KEY_FILE_DESKTOP_KEY_EXEC,
                          exec_line(program_of(data)).c_str());
    g_key_file_set_string(entry.get(), entry_group, value_key, data_text.c_str());
    gsize length = 0;
    const CharPtr text(g_key_file_to_data(entry.get(), &length, nullptr));

    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec)
      return std::unexpected("cannot create the folder " + path->parent_path().string() + ": " +
                             ec.message());
    // Written to a temporary file and renamed over the entry, so a crash never leaves half an entry.
    GError* raw = nullptr;
    if (!g_file_set_contents_full(path->c_str(), text.get(), static_cast<gssize>(length),
                                  G_FILE_SET_CONTENTS_CONSISTENT, entry_mode, &raw)) {
      const ErrorPtr error(raw);
      return std::unexpected("cannot write " + path->string() + ": " + error_text(error));
    }
    return {};
  }

  std::expected<RunValueRemoval, std::string> remove(std::string_view name) override {
    const auto path = entry_path(name);
    if (!path) return std::unexpected(path.error());
    if (unlink(path->c_str()) == 0) return RunValueRemoval::deleted;
    if (errno == ENOENT || errno == ENOTDIR) return RunValueRemoval::not_found;
    return std::unexpected("cannot delete " + path->string() + ": " + std::strerror(errno));
  }

  std::expected<std::optional<RunValue>, std::string> query(std::string_view name) const override {
    const auto path = entry_path(name);
    if (!path) return std::unexpected(path.error());
    gchar* raw_text = nullptr;
    gsize length = 0;
    GError* raw_error = nullptr;
    if (!g_file_get_contents(path->c_str(), &raw_text, &length, &raw_error)) {
      const ErrorPtr error(raw_error);
      if (error && error->domain == G_FILE_ERROR &&
          (error->code == G_FILE_ERROR_NOENT || error->code == G_FILE_ERROR_NOTDIR)) {
        return std::nullopt;
      }
      return std::unexpected("cannot read " + path->string() + ": " + error_text(error));
    }
    const CharPtr text(raw_text);
    return classify(text.get(), length);
  }

 private:
  // Ours and enabled: a text value with its data. Anything else under that name is present but
  // would not start this program.
  static RunValue classify(const gchar* text, gsize length) {
    const RunValue other{RunValueType::other, {}};
    KeyFilePtr entry(g_key_file_new());
    if (!g_key_file_load_from_data(entry.get(), text, length, G_KEY_FILE_NONE, nullptr)) return other;
    const CharPtr type(g_key_file_get_string(entry.get(), entry_group, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
    const CharPtr exec(g_key_file_get_string(entry.get(), entry_group, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    const CharPtr data(g_key_file_get_string(entry.get(), entry_group, value_key, nullptr));
    if (!type || std::strcmp(type.get(), G_KEY_FILE_DESKTOP_TYPE_APPLICATION) != 0 || !exec || !data)
      return other;
    GError* raw_error = nullptr;
    const bool hidden =
        g_key_file_get_boolean(entry.get(), entry_group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, &raw_error);
    const ErrorPtr hidden_error(raw_error);
    // Hidden=true is how a desktop switches an autostart entry off; a malformed Hidden is not "false".
    if (hidden || (hidden_error && hidden_error->code != G_KEY_FILE_ERROR_KEY_NOT_FOUND)) return other;
    return RunValue{RunValueType::text, data.get()};
  }
};

}  // namespace

std::unique_ptr<RunKey> make_user_run_key() { return std::make_unique<AutostartRunKey>(); }

}  // namespace kestrova::platform
