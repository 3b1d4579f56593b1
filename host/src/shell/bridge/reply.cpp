/*
 * Implements Reply's once-only answer: every copy shares one State, and its atomic done flag lets
 * only the first of ok(), fail() or the State's destructor reach the sink.
 */
#include "shell/bridge/reply.h"

#include <atomic>
#include <utility>

namespace kestrova {

struct Reply::State {
  explicit State(Sink s) : sink(std::move(s)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  State(State&&) = delete;
  State& operator=(State&&) = delete;
  ~State() {
    // Runs when the last copy of the Reply goes; the exchange keeps it silent when an answer
    // already went out.
    if (!done.exchange(true) && sink) sink(false, Json("the host dropped this call without an answer"));
  }
  Sink sink;
  std::atomic<bool> done{false};
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

void Reply::ok(Json value) const {
  if (state_ && !state_->done.exchange(true) && state_->sink) state_->sink(true, std::move(value));
}

void Reply::fail(const std::string& error_text) const {
  if (state_ && !state_->done.exchange(true) && state_->sink) state_->sink(false, Json(error_text));
}

bool Reply::answered() const { return state_ && state_->done.load(); }

}  // namespace kestrova
