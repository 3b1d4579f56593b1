#pragma once
// The current user's start-at-login entries, kept as named values the way the Windows Run key keeps
// them: a value is set as text, deleted (a missing value is reported as such, not as a failure) and
// queried for its type. Each operation may fail with an error text. Main thread only.
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::platform {

enum class RunValueType {
  text,   // a text value: the system starts its data at login
  other,  // present, but not something the system would start
};

struct RunValue {
  RunValueType type = RunValueType::text;
  std::string data;  // the text as it was set; empty for other types
};

enum class RunValueRemoval {
  deleted,
  not_found,
};

class RunKey {
 public:
  RunKey() = default;
  RunKey(const RunKey&) = delete;
  RunKey& operator=(const RunKey&) = delete;
  RunKey(RunKey&&) = delete;
  RunKey& operator=(RunKey&&) = delete;
  virtual ~RunKey() = default;

  // Sets `name` to the text `data`, replacing any value of that name and any type.
  virtual std::expected<void, std::string> set_text(std::string_view name, std::string_view data) = 0;
  virtual std::expected<RunValueRemoval, std::string> remove(std::string_view name) = 0;
  // nullopt when no value of that name exists.
  [[nodiscard]] virtual std::expected<std::optional<RunValue>, std::string> query(
      std::string_view name) const = 0;
};

// The current user's Run key in this platform's form.
[[nodiscard]] std::unique_ptr<RunKey> make_user_run_key();

}  // namespace kestrova::platform
