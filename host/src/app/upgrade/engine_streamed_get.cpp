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
  EngineStreamedGet(TransferEngine& engine, TransferBounds bounds) : engine_(engine), bounds_(bounds) {}

  std::expected<TransferEnd, std::string> get(const std::string& url, const StreamedGetHandler& handler) override {
    auto box = std::make_shared<Mailbox>();
    const Transfer transfer = engine_.start(request_for(url, box), [box](TransferOutcome outcome) {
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
      return std::unexpected(outcome.error().text);
    }
  }

 private:
  TransferRequest request_for(const std::string& url, const std::shared_ptr<Mailbox>& box) const {
    TransferRequest request;
    request.url = url;
    request.limits.connect_timeout = bounds_.connect_timeout;
    request.limits.low_speed_bytes = bounds_.low_speed_bytes_per_second;
    request.limits.low_speed_time = bounds_.low_speed_time;
    request.limits.total_timeout = {};  // an installer may take long; a stall may not
    request.limits.max_redirects = static_cast<int>(bounds_.max_redirects);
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
  TransferBounds bounds_;
};

}  // namespace

std::unique_ptr<StreamedGet> make_engine_streamed_get(TransferEngine& engine, TransferBounds bounds) {
  return std::make_unique<EngineStreamedGet>(engine, bounds);
}

}  // namespace kestrova::upgrade
