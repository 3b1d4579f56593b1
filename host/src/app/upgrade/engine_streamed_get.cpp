#include "app/upgrade/engine_streamed_get.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/upgrade/rate_window.h"

namespace kestrova::upgrade {
namespace {

using Clock = RateWindow::Clock;

// What the transfer thread hands the calling thread: the head as soon as it is there, then at
// most one chunk at a time. While a chunk is there, the transfer pauses (the next piece is not
// taken) until the calling thread has it.
struct Mailbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<TransferHead> head;
  std::vector<char> chunk;
  bool has_chunk = false;
  bool paused = false;  // the transfer waits for resume()
  bool abort = false;   // the calling thread wants no more
  // The body's count, from the head of a success on.
  std::optional<RateWindow> rate;
  std::uint64_t received = 0;
  std::uint64_t body_limit = 0;
  std::optional<std::string> abandoned;  // why a bound gave the body up
  std::optional<TransferOutcome> outcome;
};

bool is_success(long status) { return status >= 200 && status <= 299; }

class EngineStreamedGet final : public StreamedGet {
 public:
  explicit EngineStreamedGet(TransferEngine& engine) : engine_(engine) {}

  std::expected<TransferEnd, TransferFailure> get(const std::string& url, const TransferBounds& bounds,
                                                  const StreamedGetHandler& handler) override {
    auto box = std::make_shared<Mailbox>();
    const Transfer transfer = engine_.start(request_for(url, bounds, box), [box](TransferOutcome outcome) {
      const std::scoped_lock lock(box->mutex);
      box->outcome = std::move(outcome);
      box->changed.notify_all();
    });

    bool head_delivered = false;
    bool stopped = false;
    const auto deliver_head = [&](const std::optional<TransferHead>& head) {
      head_delivered = true;
      if (!head || !handler.on_head(head->status, head->content_length)) stopped = true;
      return !stopped;
    };
    // The transfer is not waited on for its next piece: cancelled at once, it ends with the
    // outcome the loop below still waits for.
    const auto give_up = [&](std::unique_lock<std::mutex>& lock) {
      box->abort = true;
      box->paused = false;
      box->has_chunk = false;
      lock.unlock();
      transfer.cancel();
    };
    for (;;) {
      std::unique_lock lock(box->mutex);
      if (!wait_for_news(*box, lock, head_delivered)) {
        box->abandoned = "the body brought fewer than " +
                         std::to_string(bounds.least_bytes_per_second * bounds.rate_window.count()) +
                         " bytes in " + std::to_string(bounds.rate_window.count()) + " s";
        give_up(lock);
        continue;
      }
      if (box->head && !head_delivered && !stopped) {
        const std::optional<TransferHead> head = box->head;
        lock.unlock();
        if (!deliver_head(head)) {
          lock.lock();
          give_up(lock);
        }
        continue;
      }
      if (box->has_chunk) {
        const std::vector<char> chunk = std::exchange(box->chunk, {});
        box->has_chunk = false;
        const bool resume = std::exchange(box->paused, false);
        if (resume && box->rate) box->rate->resume(Clock::now());
        lock.unlock();
        if (resume) transfer.resume();  // the next piece comes while this one is written
        if (!stopped && !handler.on_chunk(chunk)) {
          stopped = true;
          lock.lock();
          give_up(lock);
        }
        continue;
      }
      TransferOutcome outcome = std::move(*box->outcome);
      const std::optional<TransferHead> head = box->head;
      const std::optional<std::string> abandoned = box->abandoned;
      lock.unlock();
      if (abandoned) return std::unexpected(TransferFailure{.text = *abandoned, .abandoned = true});
      if (stopped) return TransferEnd::stopped_by_handler;
      if (outcome) {
        // An empty body: the head has not been handed over yet.
        if (!head_delivered && !deliver_head(outcome->head)) return TransferEnd::stopped_by_handler;
        return TransferEnd::completed;
      }
      // A failure status stopped the transfer at its head: the handler hears it and says no.
      if (outcome.error().kind == TransferError::Kind::stopped && !head_delivered) {
        deliver_head(head);
        return TransferEnd::stopped_by_handler;
      }
      return std::unexpected(TransferFailure{
          .text = outcome.error().text, .abandoned = outcome.error().kind == TransferError::Kind::timed_out});
    }
  }

 private:
  // Waits until the box holds a head not yet delivered, a chunk or the outcome: true. False when
  // the body's rate rule gave it up first.
  static bool wait_for_news(Mailbox& box, std::unique_lock<std::mutex>& lock, bool head_delivered) {
    for (;;) {
      if ((box.head && !head_delivered && !box.abort) || box.has_chunk || box.outcome) return true;
      if (box.abort || !box.rate) {
        box.changed.wait(lock);
        continue;
      }
      if (box.rate->too_slow(Clock::now())) return false;
      if (const auto due = box.rate->next_check(Clock::now())) {
        box.changed.wait_until(lock, *due);
      } else {
        box.changed.wait(lock);
      }
    }
  }

  static TransferRequest request_for(const std::string& url, const TransferBounds& bounds,
                                     const std::shared_ptr<Mailbox>& box) {
    TransferRequest request;
    request.url = url;
    request.limits.connect_timeout = bounds.connect_timeout;
    // libcurl's own low-speed rule restarts its count whenever a few seconds look fast enough, so
    // it only ends a transfer in which nothing at all arrives for a window (waiting for the head
    // included); the body's rate is counted here (see RateWindow). Neither counts a pause.
    request.limits.low_speed_bytes = 1;
    request.limits.low_speed_time = bounds.rate_window;
    request.limits.total_timeout = bounds.total_timeout;
    request.limits.max_redirects = static_cast<int>(bounds.max_redirects);
    // Transfer thread: note the head; a failure status ends the transfer before its body.
    request.on_head = [box, bounds](const TransferHead& head) {
      const std::scoped_lock lock(box->mutex);
      box->head = head;
      if (is_success(head.status)) {
        box->rate.emplace(bounds.rate_window,
                          static_cast<std::uint64_t>(bounds.least_bytes_per_second) *
                              static_cast<std::uint64_t>(bounds.rate_window.count()),
                          Clock::now());
        box->body_limit = head.content_length.value_or(bounds.body_limit_without_length);
      }
      box->changed.notify_all();
      return is_success(head.status);
    };
    // Transfer thread: hand the chunk over, or pause while the previous one is still there. What
    // is offered after a pause is taken afresh, so nothing is taken that was not handed over. A
    // piece that would take the body past its limit is never taken.
    request.on_chunk = [box](std::span<const char> piece) {
      const std::scoped_lock lock(box->mutex);
      if (box->abort) return ChunkAction::abort;
      if (box->has_chunk) {
        box->paused = true;
        if (box->rate) box->rate->pause(Clock::now());
        return ChunkAction::pause;
      }
      if (piece.size() > box->body_limit - box->received) {
        box->abandoned = "the body is longer than " + std::to_string(box->body_limit) + " bytes";
        box->abort = true;
        box->changed.notify_all();
        return ChunkAction::abort;
      }
      box->received += piece.size();
      if (box->rate) box->rate->received(Clock::now(), piece.size());
      box->chunk.assign(piece.begin(), piece.end());
      box->has_chunk = true;
      box->changed.notify_all();
      return ChunkAction::next;
    };
    return request;
  }

  TransferEngine& engine_;
};

}  // namespace

std::unique_ptr<StreamedGet> make_engine_streamed_get(TransferEngine& engine) {
  return std::make_unique<EngineStreamedGet>(engine);
}

}  // namespace kestrova::upgrade
