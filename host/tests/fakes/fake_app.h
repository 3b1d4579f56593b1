#pragma once
// An AppHandle over FakeWindows: records emitted events and exit codes, runs spawned work
// at once on the calling thread unless told to queue it. Its transfer engine is a real one
// (with the system's CAs only), whose thread starts only if a test starts a transfer.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_windows.h"
#include "shell/app_handle.h"
#include "shell/bridge/reply.h"

namespace kestrova::testing {

struct EmittedEvent {
  std::string event;
  Json payload;
  std::string source;
};

// Thrown by FakeApp::exit so a test can observe "the process would end here".
struct ExitCalled : std::runtime_error {
  explicit ExitCalled(int c) : std::runtime_error("exit"), code(c) {}
  int code;
};

class FakeApp : public AppHandle {
 public:
  FakeWindows fake_windows;
  std::vector<EmittedEvent> emitted;
  std::vector<std::function<void()>> queued;
  bool queue_spawned = false;

  Windows& windows() override { return fake_windows; }
  void emit(const std::string& event, const Json& payload, const std::string& source) override {
    emitted.push_back({event, payload, source});
  }
  void spawn(std::function<void()> work) override {
    if (queue_spawned) {
      queued.push_back(std::move(work));
    } else {
      work();
    }
  }
  TransferEngine& transfers() override { return engine; }
  [[noreturn]] void exit(int code) override { throw ExitCalled(code); }

  TransferEngine engine{TlsTrust{}};
};

// Collects the answer of a Reply.
struct ReplyProbe {
  bool answered = false;
  bool ok = false;
  Json value;
  int count = 0;
  Reply reply() {
    return Reply([this](bool o, Json v) {
      ++count;
      answered = true;
      ok = o;
      value = std::move(v);
    });
  }
};

}  // namespace kestrova::testing
