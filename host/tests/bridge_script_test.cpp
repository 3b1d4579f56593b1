// Runs the injected page script under Node with a small stand-in for the web view's window,
// document and message handler, and checks what pages rely on.
#include "shell/bridge/bridge_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/json.h"

// Passed to posix_spawnp so that node runs with this process's own environment.
extern char** environ;

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A label that would break out of a naively quoted script.
const std::string hostile_label = "a\"b\\c'</script>\xe2\x80\xa8\n\");globalThis.pwned=1;(\"";

// The harness reads its inputs from the folder in process.argv[2] and fakes window, location,
// document and the message handler. The handler records each posted message in posted, and answer,
// replaced section by section, supplies the host's reply. A failed assert rejects the async body;
// that or an unhandled rejection exits with status 1, and reaching the end prints the line the
// test looks for. The )JS delimiter lets the script contain )".
constexpr std::string_view harness = R"JS(
'use strict';
const fs = require('fs');
const vm = require('vm');
const assert = require('assert');
const dir = process.argv[2];
const read = (name) => fs.readFileSync(dir + '/' + name, 'utf8');

const posted = [];
let answer = () => Promise.resolve(null);
const listeners = [];
globalThis.window = globalThis;
globalThis.location = { origin: 'kestrova://localhost' };
globalThis.webkit = { messageHandlers: { kestrova_5e3c0d41: { postMessage(text) {
  assert.strictEqual(typeof text, 'string');
  const message = JSON.parse(text);
  posted.push(message);
  return answer(message);
} } } };
globalThis.document = { addEventListener(type, fn, capture) { listeners.push({ type, fn, capture }); } };

(async () => {
  // In a page of another origin the script defines nothing and listens to nothing.
  for (const origin of ['http://127.0.0.1:7777', 'kestrova://localhost.evil', 'null']) {
    const foreign = { location: { origin }, webkit: globalThis.webkit,
      document: { addEventListener() { throw new Error('a listener in a foreign page'); } } };
    foreign.window = foreign;
    vm.createContext(foreign);
    vm.runInContext(read('bridge.js'), foreign);
    assert.strictEqual(foreign.__KESTROVA__, undefined, origin);
  }

  vm.runInThisContext(read('bridge.js'));
  vm.runInThisContext(read('bridge.js'));  // a second injection changes nothing
  const k = window.__KESTROVA__;
  // The window's handler name stays inside the script: nothing on the page names it.
  assert.ok(!JSON.stringify(Object.getOwnPropertyNames(globalThis)).includes('kestrova_5e3c0d41'));
  assert.ok(!Object.values(k).some((v) => typeof v === 'string' && v.includes('kestrova_5e3c0d41')));
  assert.strictEqual(k.label, JSON.parse(read('label.json')));
  assert.strictEqual(globalThis.pwned, undefined);
  assert.ok(Object.isFrozen(k));
  assert.throws(() => { window.__KESTROVA__ = {}; });
  assert.strictEqual(window.__KESTROVA__, k);

  // invoke: the host's value settles the promise; its error text rejects with an Error.
  answer = () => Promise.resolve('1.0.3');
  assert.strictEqual(await k.invoke('app.version'), '1.0.3');
  assert.deepStrictEqual(posted.pop(), { op: 'app.version', args: {} });
  answer = () => Promise.reject('window not found: x');
  await assert.rejects(k.invoke('window.show', { label: 'x' }), (e) => e instanceof Error && e.message === 'window not found: x');
  assert.deepStrictEqual(posted.pop(), { op: 'window.show', args: { label: 'x' } });
  answer = () => Promise.reject(new Error('boom'));
  await assert.rejects(k.invoke('command', { name: 'upgrade' }), (e) => e instanceof Error && e.message === 'boom');
  answer = () => { throw new Error('sync'); };
  await assert.rejects(k.invoke('os.arch'), /sync/);

  // listen / deliver / unlisten
  let nextId = 41;
  answer = (m) => Promise.resolve(m.op === 'event.listen' ? nextId++ : null);
  const seen = [];
  const unlisten = await k.listen('floating', (e) => seen.push(e), 'small');
  assert.deepStrictEqual(posted.pop(), { op: 'event.listen', args: { event: 'floating', target: 'small' } });
  await k.listen('other', () => {});
  assert.deepStrictEqual(posted.pop(), { op: 'event.listen', args: { event: 'other', target: null } });
  // The host calls the delivery body as an async function of its named arguments.
  const [kindName, dataName] = JSON.parse(read('deliver_arguments.json'));
  const deliver = vm.runInThisContext(`(async function (${kindName}, ${dataName}) {${read('deliver.js')}\n})`);
  await deliver('event', read('expected_event.json'));
  assert.deepStrictEqual(seen, [JSON.parse(read('expected_event.json'))]);
  // Data that is not JSON fails to parse; it never runs.
  await assert.rejects(deliver('event', '1));globalThis.pwned=1;(('), SyntaxError);
  assert.strictEqual(globalThis.pwned, undefined);
  assert.strictEqual(seen.length, 1);
  k.__deliver('event', { event: 'floating', id: 99, payload: 1, windowLabel: 'small' });  // someone else's id
  assert.strictEqual(seen.length, 1);
  await unlisten();
  assert.deepStrictEqual(posted.pop(), { op: 'event.unlisten', args: { id: 41 } });
  k.__deliver('event', { event: 'floating', id: 41, payload: 2, windowLabel: 'small' });
  assert.strictEqual(seen.length, 1);

  // plug-in deliveries
  const frames = [];
  const stop = k.onDeliver('websocket', (d) => frames.push(d));
  k.__deliver('websocket', { id: 1, message: { type: 'Text', data: 'hi' } });
  stop();
  k.__deliver('websocket', { id: 1, message: { type: 'Text', data: 'gone' } });
  assert.deepStrictEqual(frames, [{ id: 1, message: { type: 'Text', data: 'hi' } }]);

  // drag regions
  const down = listeners.filter((l) => l.type === 'mousedown');
  assert.strictEqual(down.length, 1);
  assert.strictEqual(down[0].capture, true);
  const region = { hasAttribute: (n) => n === 'data-kestrova-drag-region' };
  const plain = { hasAttribute: () => false };
  const press = (target, buttons, detail) => {
    const e = { target, buttons, detail, prevented: false, stopped: false,
      preventDefault() { this.prevented = true; }, stopImmediatePropagation() { this.stopped = true; } };
    posted.length = 0;
    down[0].fn(e);
    return { consumed: e.prevented && e.stopped, ops: posted.map((m) => m.op) };
  };
  answer = () => Promise.resolve(null);
  assert.deepStrictEqual(press(region, 1, 1), { consumed: true, ops: ['window.startDrag'] });
  assert.deepStrictEqual(press(region, 1, 2), { consumed: true, ops: ['window.toggleMaximize'] });
  assert.deepStrictEqual(press(region, 1, 3), { consumed: true, ops: ['window.startDrag'] });
  assert.deepStrictEqual(press(plain, 1, 1), { consumed: false, ops: [] });
  assert.deepStrictEqual(press(region, 3, 1), { consumed: false, ops: [] });
  assert.deepStrictEqual(press(region, 2, 1), { consumed: false, ops: [] });
  // a failed drag request must not surface as an unhandled rejection
  answer = () => Promise.reject('window not found: login');
  press(region, 1, 1);
  await new Promise((r) => setTimeout(r, 0));
  console.log('bridge script checks passed');
})().catch((e) => { console.error(e); process.exit(1); });
process.on('unhandledRejection', (e) => { console.error('unhandled', e); process.exit(1); });
)JS";

// Binary mode writes the text byte for byte and replaces any earlier file.
void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Reads the whole file as raw bytes.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Looks in each non-empty PATH entry for an executable node, the name run_node spawns, so the test
// can skip instead of failing on machines without it.
bool node_available() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((fs::path(dir) / "node").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Runs `node <script> <dir>` with its output in <dir>/out.txt; returns the exit status.
int run_node(const fs::path& script, const fs::path& dir) {
  // Descriptor 1 is opened on out.txt and then copied to 2, so both streams land in one file in
  // the order node writes them. The order matters: 1 must already be the file when it is copied.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (dir / "out.txt").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The strings own the argument text, and argv points into them and ends with the null
  // posix_spawnp requires. The folder becomes process.argv[2] in the harness.
  std::string arg0 = "node", arg1 = script.string(), arg2 = dir.string();
  std::vector<char*> argv = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
  // The file actions are destroyed whether or not the spawn worked.
  posix_spawn_file_actions_destroy(&actions);
  // -1 covers every outcome without an exit code: a failed spawn, a failed wait, or death by a
  // signal. Otherwise node's own exit status is returned.
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes the script under test, the hostile label, the delivery body, its argument names and an
// event into a fresh folder, runs the harness on them, and reads the combined output.
TEST(BridgeScript, BehavesAsPagesExpectUnderAStandInWebView) {
  if (!node_available()) GTEST_SKIP() << "node is not installed";
  char pattern[] = "/tmp/kestrova-bridge-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;

  // The payload text would close a script tag or a string if pasted into code unescaped. The
  // harness hands this JSON to the delivery body and expects the same object back.
  const Json event = {{"event", "floating"},
                      {"id", 41},
                      {"payload", {{"text", "</script>\u2028\"); throw 1; (\""}, {"n", 3}}},
                      {"windowLabel", "small"}};
  // The handler name matches the one the harness's fake web view exposes, so the script's messages
  // reach the recorder.
  write_file(dir / "bridge.js", bridge_script(hostile_label, "kestrova_5e3c0d41"));
  // A compact dump that does not force ASCII; the replace handler substitutes invalid UTF-8
  // instead of throwing. The harness compares the script's label with this value.
  write_file(dir / "label.json", Json(hostile_label).dump(-1, ' ', false, Json::error_handler_t::replace));
  write_file(dir / "deliver.js", std::string(deliver_function_body));
  // The host's two parameter names, from which the harness builds the async function it calls as
  // the delivery.
  write_file(dir / "deliver_arguments.json",
             Json::array({deliver_kind_argument, deliver_data_argument}).dump());
  write_file(dir / "expected_event.json", event.dump());
  write_file(dir / "harness.js", harness);

  const int status = run_node(dir / "harness.js", dir);
  const std::string output = read_file(dir / "out.txt");
  // The folder is removed before the checks, so a failure never leaves it behind. Requiring the
  // final line as well catches an exit of 0 that skipped the checks.
  fs::remove_all(dir);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("bridge script checks passed"), std::string::npos) << output;
}

}  // namespace
}  // namespace kestrova
