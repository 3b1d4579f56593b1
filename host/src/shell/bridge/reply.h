#pragma once
// The answer channel of one page call. It is answered exactly once: the first ok()/fail() wins,
// later ones are ignored. A Reply dropped without an answer fails the call, so a page promise
// never hangs. Copies share one state. Any thread may answer; the sink it was made with is
// responsible for getting the answer to the main thread.
#include <functional>
#include <memory>
#include <string>

#include "shell/json.h"

namespace kestrova {

class Reply {
 public:
  // ok == true: value settles the page's promise; ok == false: value is the error text.
  using Sink = std::function<void(bool ok, Json value)>;

  explicit Reply(Sink sink);
  Reply(const Reply&) = default;
  Reply& operator=(const Reply&) = default;
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept = default;
  ~Reply() = default;

  void ok(Json value) const;
  void fail(const std::string& error_text) const;
  [[nodiscard]] bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace kestrova
