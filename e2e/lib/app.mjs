// Runs the host under WebDriver on a display, and talks to its windows by label.
import { mkdtempSync, mkdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDriver, Session } from './webdriver.mjs';
import { waitFor } from './processes.mjs';
import { findHost, groupMembers, isRunning } from './proc.mjs';

export const ARTIFACTS = process.env.KESTROVA_E2E_ARTIFACTS
  ?? fileURLToPath(new URL('../artifacts/', import.meta.url));
mkdirSync(ARTIFACTS, { recursive: true });

/** The host executable with WebDriver support, from KESTROVA_HOST_BIN. */
export function hostBinary() {
  const binary = process.env.KESTROVA_HOST_BIN;
  if (!binary) throw new Error('KESTROVA_HOST_BIN is not set: it must name the host built with WebDriver support');
  if (!existsSync(binary)) throw new Error(`KESTROVA_HOST_BIN names no file: ${binary}`);
  return binary;
}

// Audio goes to GStreamer's fake sink: there is no sound device under test.
const NULL_AUDIO = 'pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE';

/**
 * A fresh set of per-user folders (data, cache, config) for the host. Reuse one object across
 * two runs to see what persists.
 */
export function makeUserDirs(name = 'run') {
  const root = mkdtempSync(join(tmpdir(), `kestrova-e2e-${name}-`));
  const env = {};
  for (const [variable, folder] of [['XDG_DATA_HOME', 'data'], ['XDG_CACHE_HOME', 'cache'], ['XDG_CONFIG_HOME', 'config']]) {
    env[variable] = join(root, folder);
    mkdirSync(env[variable], { recursive: true });
  }
  return { root, env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

export class BridgeError extends Error {
  constructor(op, message) {
    super(`${op} was rejected: ${message}`);
    this.name = 'BridgeError';
    this.op = op;
    this.hostMessage = message;
  }
}

const LABEL_PROBE = `
  const api = window.__KESTROVA__;
  return { label: api && typeof api.label === 'string' ? api.label : null,
           readyState: document.readyState, pathname: location.pathname };`;

const INVOKE = `
  const [op, args, done] = arguments;
  try {
    window.__KESTROVA__.invoke(op, args).then(
      (value) => done({ outcome: 'resolved', value: value === undefined ? null : value }),
      (error) => done({ outcome: 'rejected', message: error && error.message !== undefined ? String(error.message) : String(error) }));
  } catch (error) {
    done({ outcome: 'rejected', message: 'invoke threw synchronously: ' + error });
  }`;

/** The host under one WebDriver session. */
export class App {
  /**
   * Starts WebKitWebDriver in the display's environment plus `userDirs`, lets it start the host,
   * and waits until every window that exists has loaded its page and knows its label.
   */
  static async start({ display, userDirs, name = 'app', binary = hostBinary(), args = [], minWindows = 2 }) {
    const env = {
      ...display.env,
      ...userDirs.env,
      GST_PLUGIN_FEATURE_RANK: NULL_AUDIO,
      NO_AT_BRIDGE: '1',
    };
    const logPath = join(ARTIFACTS, `${name}.driver.log`);
    const driver = await startDriver({ env, logPath });
    const app = new App(driver, display);
    try {
      app.session = await Session.create(driver.url, { binary, args });
      app.hostPid = findHost(driver.driver.pid, binary);
      await app.refreshLabels({ minWindows });
      return app;
    } catch (error) {
      await app.stop();
      // The host's own output lands in the driver's log.
      error.message += ` (host and driver output: ${logPath})`;
      throw error;
    }
  }

  constructor(driver, display) {
    this.driver = driver;
    this.display = display;
    this.session = undefined;
    this.hostPid = undefined;
    this.handles = new Map(); // label -> handle
    this.current = undefined;
  }

  async switchTo(handle) {
    if (this.current !== handle) {
      await this.session.switchTo(handle);
      this.current = handle;
    }
  }

  /**
   * Maps every window handle to its window label, once at least `minWindows` exist, waiting for
   * each page to finish loading. Returns the label list in handle order.
   */
  async refreshLabels({ minWindows = 1, timeoutMs = 30000 } = {}) {
    const handles = await waitFor(`the host to open ${minWindows} window(s)`, async () => {
      const list = await this.session.windowHandles();
      if (list.length < minWindows) throw new Error(`${list.length} window handle(s)`);
      return list;
    }, { timeoutMs });
    this.handles.clear();
    const labels = [];
    for (const handle of handles) {
      await this.switchTo(handle);
      const seen = await waitFor(`window ${handle} to load a page with the bridge`, async () => {
        const probe = await this.session.execute(LABEL_PROBE);
        return probe.label !== null && probe.readyState === 'complete' ? probe : false;
      }, { timeoutMs });
      this.handles.set(seen.label, handle);
      labels.push(seen.label);
    }
    return labels;
  }

  /**
   * Waits until a window labelled `label` exists, or, with `present` false, until none does, and
   * maps the window handles afresh either way. Handles may come and go while this looks.
   */
  async waitForWindow(label, { present = true, timeoutMs = 30000 } = {}) {
    const what = present ? `a window labelled "${label}"` : `the window "${label}" to be gone`;
    await waitFor(what, async () => {
      const labels = await this.refreshLabels({ timeoutMs: 5000 });
      return labels.includes(label) === present;
    }, { timeoutMs });
    if (!present) this.current = undefined;
  }

  handleOf(label) {
    const handle = this.handles.get(label);
    if (!handle) throw new Error(`no window handle for label "${label}"; known: ${[...this.handles.keys()].join(', ')}`);
    return handle;
  }

  /** Runs `script` in the page of window `label`. */
  async execute(label, script, args = []) {
    await this.switchTo(this.handleOf(label));
    return this.session.execute(script, args);
  }

  /** Calls the bridge from the page of window `label`: { ok: value } or { error: text }. */
  async invokeRaw(label, op, args = {}, timeoutMs = 15000) {
    await this.switchTo(this.handleOf(label));
    // The page answers with 'outcome' rather than 'error': the driver takes a script result
    // holding an 'error' member for a failure of its own.
    const answer = await this.session.executeAsync(INVOKE, [op, args], timeoutMs);
    return answer?.outcome === 'resolved' ? { ok: answer.value } : { error: answer?.message };
  }

  /** Calls the bridge and returns its value; a rejection becomes a BridgeError. */
  async invoke(label, op, args = {}) {
    const answer = await this.invokeRaw(label, op, args);
    if (answer && 'error' in answer) throw new BridgeError(op, answer.error);
    return answer.ok;
  }

  /**
   * Lets the page of window `label` end the host through the bridge (process.exit), as the
   * product itself quits, and waits until the host process is gone.
   */
  async exitThroughHost(code = 0, label = 'login') {
    const pid = this.hostPid;
    if (!pid) throw new Error('the host process was not found below WebKitWebDriver');
    await this.switchTo(this.handleOf(label));
    try {
      // Deferred, so that this script's answer is not lost with the process.
      await this.session.execute(`const code = arguments[0];
        setTimeout(() => window.__KESTROVA__.invoke('process.exit', { code }), 0);
        return true;`, [code]);
    } catch {
      // the process may end before the driver answers
    }
    await waitFor(`the host (pid ${pid}) to exit after process.exit`, () => !isRunning(pid), { timeoutMs: 15000 });
  }

  /** Ends the session (the driver closes the host), then the driver and anything left of the host. */
  async stop() {
    if (this.session) {
      try {
        await this.session.delete();
      } catch {
        // the process group is ended below either way
      }
      this.session = undefined;
    }
    // WebKit's network process outlives the host for a moment to write web storage to disk:
    // let every process the driver started end by itself before the rest is ended.
    const driverPid = this.driver.driver.pid;
    try {
      await waitFor('the host\'s processes to end', () =>
        groupMembers(driverPid).every((pid) => pid === driverPid), { timeoutMs: 10000, intervalMs: 50 });
    } catch {
      // ended below
    }
    await this.driver.stop();
  }
}
