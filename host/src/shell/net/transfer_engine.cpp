// The transfer thread: one libcurl multi handle that drives every transfer, follows redirects
// itself (so a policy sees each hop) and hands out heads, chunks and completions.
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "shell/net/curl_handles.h"
#include "shell/net/redirect.h"
#include "shell/net/tls_stores.h"
#include "shell/net/transfer.h"
#include "shell/net/transfer_hop.h"

namespace kestrova {

// Holds a weak pointer, so a Transfer handle never keeps the engine alive; once the Core is gone,
// cancel() and resume() do nothing. The id is the key of the job in Core::jobs.
struct Transfer::Link {
  std::weak_ptr<TransferEngine::Core> core;
  std::uint64_t id = 0;
};

namespace {

using Clock = std::chrono::steady_clock;

// Carries ownership of the new job across the queue to the transfer thread, which alone touches it
// from then on.
struct AddJob {
  std::unique_ptr<TransferJob> job;
};
struct CancelJob {
  std::uint64_t id;
};
struct ResumeJob {
  std::uint64_t id;
};
using Command = std::variant<AddJob, CancelJob, ResumeJob>;

TransferError error(TransferError::Kind kind, std::string text) {
  return TransferError{kind, std::move(text)};
}

}  // namespace

struct TransferEngine::Core {
  explicit Core(TlsTrust trust) : stores(std::move(trust)) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  Core(Core&&) = delete;
  Core& operator=(Core&&) = delete;
  ~Core() = default;

  // Any thread.
  void command(Command c) {
    {
      // The lock covers both the check of stopping and the push, so a command either reaches the
      // queue before stop() sets the flag or takes the branch below.
      const std::scoped_lock lock(mutex);
      if (!stopping) {
        commands.push_back(std::move(c));
        // The thread and the multi handle are made lazily by the first command. curl_multi_wakeup
        // then breaks the thread out of curl_multi_poll so it takes the command at once rather
        // than after up to 1000 ms.
        if (!thread.joinable()) start_thread();
        curl_multi_wakeup(multi.get());
        return;
      }
    }
    // The engine has ended: a transfer started now is answered at once.
    if (auto* add = std::get_if<AddJob>(&c)) {
      // Only an AddJob owes a completion here; a cancel or resume that arrives after the end is
      // dropped. It runs on the calling thread, or through the job's post.
      complete(*add->job,
               std::unexpected(error(TransferError::Kind::cancelled, "the transfer was cancelled")));
    }
  }

  void stop() {
    {
      const std::scoped_lock lock(mutex);
      // Set under the lock so command() and take_commands() see it consistently. The wakeup and
      // join happen outside it, because the thread needs the mutex to notice the flag.
      stopping = true;
    }
    if (multi) curl_multi_wakeup(multi.get());
    if (thread.joinable()) thread.join();
    // Commands that never reached the thread still owe their completion.
    for (auto& c : commands) {
      if (auto* add = std::get_if<AddJob>(&c)) {
        complete(*add->job,
                 std::unexpected(error(TransferError::Kind::cancelled, "the transfer was cancelled")));
      }
    }
    commands.clear();
  }

  // Called with the mutex held.
  void start_thread() {
    // The multi handle is made before the thread starts, so run() and curl_multi_wakeup always
    // find it set.
    ensure_curl_global_init();
    multi.reset(curl_multi_init());
    thread = std::thread([this] { run(); });
  }

  // --- the transfer thread -------------------------------------------------------------------

  void run() {
    // Each pass does four things in order: it applies queued commands, lets libcurl move every
    // handle forward, handles the hops that ended, and then waits for socket activity, a wakeup,
    // or at most one second.
    for (;;) {
      if (!take_commands()) break;
      int running = 0;
      curl_multi_perform(multi.get(), &running);
      read_messages();
      curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    // Transfers still live when the engine stops are detached from the multi handle and completed
    // as cancelled, on this thread or through their post.
    for (auto& [id, job] : jobs) {
      curl_multi_remove_handle(multi.get(), job->easy.get());
      complete(*job, std::unexpected(error(TransferError::Kind::cancelled, "the transfer was cancelled")));
    }
    jobs.clear();
  }

  // False once the engine stops.
  bool take_commands() {
    // The queue is swapped out under the lock, so user callbacks reached from begin() or finish()
    // run without the mutex held. Commands added meanwhile wait for the next pass.
    std::deque<Command> now;
    {
      const std::scoped_lock lock(mutex);
      if (stopping) return false;
      now.swap(commands);
    }
    for (auto& c : now) {
      if (auto* add = std::get_if<AddJob>(&c)) {
        begin(std::move(add->job));
      } else if (auto* cancel = std::get_if<CancelJob>(&c)) {
        // A cancel for an id no longer in jobs (it already finished) is ignored, so the completion
        // never runs twice.
        if (auto it = jobs.find(cancel->id); it != jobs.end()) {
          finish(it, std::unexpected(error(TransferError::Kind::cancelled, "the transfer was cancelled")));
        }
      } else if (auto* resume = std::get_if<ResumeJob>(&c)) {
        // A resume counts only while the job is paused. The paused chunk is then offered again by
        // libcurl.
        if (auto it = jobs.find(resume->id); it != jobs.end() && it->second->paused) {
          it->second->paused = false;
          curl_easy_pause(it->second->easy.get(), CURLPAUSE_CONT);
        }
      }
    }
    return true;
  }

  void begin(std::unique_ptr<TransferJob> job) {
    // The easy handle is made here on the transfer thread. A job that gets none is completed
    // before it ever enters jobs.
    job->easy.reset(curl_easy_init());
    if (!job->easy) {
      complete(*job,
               std::unexpected(error(TransferError::Kind::failed, "libcurl could not create a transfer")));
      return;
    }
    const std::uint64_t id = job->id;
    auto [it, inserted] = jobs.emplace(id, std::move(job));
    // The job stays in the map across hops, and the iterator remains valid because std::map never
    // moves its nodes.
    start_hop(it);
  }

  void start_hop(std::map<std::uint64_t, std::unique_ptr<TransferJob>>::iterator it) {
    TransferJob& job = *it->second;
    // configure_hop resets the handle for this hop; a refused option, an expired deadline or an
    // unloadable CA store ends the transfer before anything is sent.
    if (auto set = configure_hop(job, stores, Clock::now()); !set)
      return finish(it, std::unexpected(set.error()));
    if (curl_multi_add_handle(multi.get(), job.easy.get()) != CURLM_OK) {
      return finish(
          it, std::unexpected(error(TransferError::Kind::failed, "libcurl could not start the transfer")));
    }
    // Marked only after a successful add, so finish() removes from the multi handle only what is
    // really in it.
    job.in_multi = true;
  }

  void read_messages() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      TransferJob* job = nullptr;
      // CURLINFO_PRIVATE holds the job pointer that configure_hop set. The id lookup makes sure
      // only a job that is still live gets handled.
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
      if (job == nullptr) continue;
      const auto it = jobs.find(job->id);
      if (it == jobs.end()) continue;
      hop_done(it, message->data.result);
    }
  }

  void hop_done(std::map<std::uint64_t, std::unique_ptr<TransferJob>>::iterator it, CURLcode code) {
    TransferJob& job = *it->second;
    curl_multi_remove_handle(multi.get(), job.easy.get());
    job.in_multi = false;
    // A callback's own error is checked before libcurl's code: when a callback returns 0, libcurl
    // reports a write error, and local_error holds the real reason (stopped, aborted, too_large).
    if (job.local_error) return finish(it, std::unexpected(*job.local_error));
    if (code != CURLE_OK) return finish(it, std::unexpected(transfer_error(job, code)));
    if (job.phase == HopPhase::redirect) return follow(it);
    if (!job.head_delivered)
      fill_head(job);  // a response that never ended its head (cannot happen with HTTP/1+)
    finish(it, TransferResult{std::move(job.head), std::move(job.collected)});
  }

  // The checks run in a fixed order: a usable target, then the scheme, then the count, then the
  // caller's policy. So the policy only ever sees http or https hops within the limit. With
  // max_redirects 10, the eleventh Location is refused while redirects is 10.
  void follow(std::map<std::uint64_t, std::unique_ptr<TransferJob>>::iterator it) {
    TransferJob& job = *it->second;
    char* target = nullptr;
    curl_easy_getinfo(job.easy.get(), CURLINFO_REDIRECT_URL, &target);
    if (target == nullptr) {
      return finish(it, std::unexpected(error(TransferError::Kind::failed,
                                              "the server redirected to an address that cannot be used")));
    }
    RedirectHop hop{job.url, target, job.status};
    const std::string scheme = url_scheme(hop.to);
    if (scheme != "http" && scheme != "https") {
      return finish(it, std::unexpected(error(TransferError::Kind::refused,
                                              "redirect to a scheme other than http or https refused")));
    }
    if (job.redirects >= job.request.limits.max_redirects) {
      return finish(it, std::unexpected(error(TransferError::Kind::refused,
                                              "too many redirects (more than " +
                                                  std::to_string(job.request.limits.max_redirects) + ")")));
    }
    if (job.request.redirect) {
      std::expected<void, std::string> allowed;
      try {
        allowed = job.request.redirect(hop);
      } catch (const std::exception& e) {
        // A throwing policy refuses the hop instead of letting the exception leave the transfer
        // thread.
        allowed = std::unexpected(std::string("the redirect check failed: ") + e.what());
      }
      if (!allowed) return finish(it, std::unexpected(error(TransferError::Kind::refused, allowed.error())));
    }
    ++job.redirects;
    // The next hop's request is derived from the status and the current hop. Then start_hop reuses
    // the same easy handle and job.
    job.hop = redirected_request(job.status, std::move(job.hop));
    job.url = std::move(hop.to);
    start_hop(it);
  }

  void finish(std::map<std::uint64_t, std::unique_ptr<TransferJob>>::iterator it, TransferOutcome outcome) {
    // The job is moved out before it is erased, so it lives through complete(). The handle is
    // removed from the multi handle here when a cancel or error comes while the hop is still
    // running.
    std::unique_ptr<TransferJob> job = std::move(it->second);
    jobs.erase(it);
    if (job->in_multi) curl_multi_remove_handle(multi.get(), job->easy.get());
    job->in_multi = false;
    complete(*job, std::move(outcome));
  }

  static void complete(TransferJob& job, TransferOutcome outcome) {
    // Moving done out empties job.done, so any later complete() on the same job returns early.
    // This keeps the completion to one run.
    auto done = std::move(job.done);
    if (!done) return;
    if (job.post) {
      job.post(
          [done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
      return;
    }
    // Without a post, the completion runs here, and its exceptions are caught and logged so they
    // do not escape onto the transfer thread.
    try {
      done(std::move(outcome));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kestrova-assistant: a transfer's completion failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "kestrova-assistant: a transfer's completion failed\n");
    }
  }

  std::mutex mutex;
  std::deque<Command> commands;  // guarded by mutex
  bool stopping = false;         // guarded by mutex
  std::thread thread;            // started with the first command, under mutex
  CurlMulti multi;               // made with the thread; curl_multi_wakeup is safe from any thread
  std::atomic<std::uint64_t> next_id{1};
  // Transfer thread only:
  std::map<std::uint64_t, std::unique_ptr<TransferJob>> jobs;
  TlsStores stores;
};

TransferEngine::TransferEngine(TlsTrust trust) : core_(std::make_shared<Core>(std::move(trust))) {}

TransferEngine::~TransferEngine() { core_->stop(); }

Transfer TransferEngine::start(TransferRequest request, TransferCompletion done, TransferPost post) {
  auto job = std::make_unique<TransferJob>();
  // An atomic counter, since start() may be called from any thread at once. Ids start at 1.
  job->id = core_->next_id++;
  job->url = request.url;
  job->hop = HopRequest{request.method, request.body, request.headers};
  // The deadline is fixed once, here, so every redirect hop shares one overall budget. A
  // total_timeout of 0 gives no deadline.
  job->deadline = request.limits.total_timeout.count() > 0
                      ? std::optional(Clock::now() + request.limits.total_timeout)
                      : std::nullopt;
  job->request = std::move(request);
  job->done = std::move(done);
  job->post = std::move(post);
  auto link = std::make_shared<Transfer::Link>(Transfer::Link{core_, job->id});
  core_->command(AddJob{std::move(job)});
  return Transfer(std::move(link));
}

void Transfer::cancel() const {
  if (!link_) return;
  if (auto core = link_->core.lock()) core->command(CancelJob{link_->id});
}

void Transfer::resume() const {
  if (!link_) return;
  if (auto core = link_->core.lock()) core->command(ResumeJob{link_->id});
}

}  // namespace kestrova
