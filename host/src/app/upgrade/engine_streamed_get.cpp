#include "app/upgrade/engine_streamed_get.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kestrova::upgrade {
namespace {

// What the transfer thread hands the calling thread: at most one chunk at a time. While it is
// there, the transfer pauses (the next piece is not taken) until the calling thread has it.
struct Mailbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<TransferHead> head;
  std::vector<char> chunk;
  bool has_chunk = false;
  bool paused = false;  // the transfer waits for resume()
  bool abort = false;   // the calling thread wants no more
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
    for (;;) {
      std::unique_lock lock(box->mutex);
      box->changed.wait(lock, [&] { return box->has_chunk || box->outcome.has_value(); });
      if (box->has_chunk) {
        const std::optional<TransferHead> head = box->head;
        const std::vector<char> chunk = std::exchange(box->chunk, {});
        box->has_chunk = false;
        const bool resume = std::exchange(box->paused, false);
        lock.unlock();
        if (resume) transfer.resume();  // the next piece comes while this one is written
        if (!stopped && (head_delivered || deliver_head(head)) && !handler.on_chunk(chunk)) stopped = true;
        if (stopped) {
          lock.lock();
          box->abort = true;
          const bool waiting = std::exchange(box->paused, false);
          lock.unlock();
          if (waiting) transfer.resume();  // so that the transfer sees the abort
        }
        continue;
      }
      TransferOutcome outcome = std::move(*box->outcome);
      const std::optional<TransferHead> head = box->head;
      lock.unlock();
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
          .text = outcome.error().text, .timed_out = outcome.error().kind == TransferError::Kind::timed_out});
    }
  }

 private:
  static TransferRequest request_for(const std::string& url, const TransferBounds& bounds,
                                     const std::shared_ptr<Mailbox>& box) {
    TransferRequest request;
    request.url = url;
    request.limits.connect_timeout = bounds.connect_timeout;
    // A pause while the caller writes a chunk does not count: libcurl checks no paused transfer.
    request.limits.low_speed_bytes = bounds.low_speed_bytes_per_second;
    request.limits.low_speed_time = bounds.low_speed_time;
    request.limits.total_timeout = bounds.total_timeout;
    request.limits.max_redirects = static_cast<int>(bounds.max_redirects);
    // Transfer thread: note the head; a failure status ends the transfer before its body.
    request.on_head = [box](const TransferHead& head) {
      const std::scoped_lock lock(box->mutex);
      box->head = head;
      return is_success(head.status);
    };
    // Transfer thread: hand the chunk over, or pause while the previous one is still there. What
    // is offered after a pause is taken afresh, so nothing is taken that was not handed over.
    request.on_chunk = [box](std::span<const char> piece) {
      const std::scoped_lock lock(box->mutex);
      if (box->abort) return ChunkAction::abort;
      if (box->has_chunk) {
        box->paused = true;
        return ChunkAction::pause;
      }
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
