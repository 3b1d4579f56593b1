// WebKitWebDriver on a free loopback port, and a small W3C WebDriver client over plain HTTP.
// Every call has a client-side time-out: some calls never answer (a screenshot of a hidden window).
import { createServer } from 'node:net';
import { createWriteStream } from 'node:fs';
import { slack, startGroup, stopGroup, waitFor } from './processes.mjs';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class WebDriverError extends Error {
  constructor(message, { error, status } = {}) {
    super(message);
    this.name = 'WebDriverError';
    this.error = error;
    this.status = status;
  }
}

async function request(base, method, path, body, cap) {
  const timeoutMs = slack(cap);
  let response;
  try {
    response = await fetch(base + path, {
      method,
      headers: body === undefined ? undefined : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
  } catch (error) {
    const why = error.name === 'TimeoutError' ? `no answer within ${timeoutMs} ms` : error.message;
    throw new WebDriverError(`${method} ${path}: ${why}`, { error: 'client timeout' });
  }
  const text = await response.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    throw new WebDriverError(`${method} ${path}: HTTP ${response.status}, not JSON: ${text.slice(0, 300)}`);
  }
  const value = json?.value;
  if (!response.ok || (value && typeof value === 'object' && value.error)) {
    throw new WebDriverError(`${method} ${path}: ${value?.error}: ${value?.message}`,
      { error: value?.error, status: response.status });
  }
  return value;
}

/**
 * Starts WebKitWebDriver with `env` (the host it launches inherits this environment) and waits
 * until /status says it is ready. Returns { url, stop() }.
 */
export async function startDriver({ env, logPath } = {}) {
  const logStream = logPath ? createWriteStream(logPath, { flags: 'a' }) : undefined;
  let lastError;
  for (let attempt = 0; attempt < 3; attempt++) {
    const port = await freePort();
    const driver = startGroup('WebKitWebDriver', [`--port=${port}`, '--host=local'], { env, logStream });
    const url = `http://127.0.0.1:${port}`;
    try {
      await waitFor('WebKitWebDriver /status', async () => {
        if (driver.exitCode !== null || driver.signalCode !== null) throw new Error('WebKitWebDriver ended');
        const status = await request(url, 'GET', '/status', undefined, 2000);
        return status?.ready === true;
      }, { timeoutMs: 15000 });
      return {
        url,
        driver,
        stop: async () => {
          await stopGroup(driver);
          logStream?.end();
        },
      };
    } catch (error) {
      lastError = error;
      await stopGroup(driver);
    }
  }
  logStream?.end();
  throw lastError;
}

/** One WebDriver session. */
export class Session {
  static async create(driverUrl, { binary, args = [], timeoutMs = 60000 }) {
    const capabilities = {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    };
    const value = await request(driverUrl, 'POST', '/session', capabilities, timeoutMs);
    return new Session(driverUrl, value.sessionId, value.capabilities);
  }

  constructor(driverUrl, id, capabilities) {
    this.driverUrl = driverUrl;
    this.id = id;
    this.capabilities = capabilities;
    this.base = `/session/${id}`;
  }

  call(method, path, body, timeoutMs = 20000) {
    return request(this.driverUrl, method, this.base + path, body, timeoutMs);
  }

  windowHandles() {
    return this.call('GET', '/window/handles');
  }

  currentHandle() {
    return this.call('GET', '/window');
  }

  switchTo(handle) {
    return this.call('POST', '/window', { handle });
  }

  url() {
    return this.call('GET', '/url');
  }

  title() {
    return this.call('GET', '/title');
  }

  windowRect() {
    return this.call('GET', '/window/rect');
  }

  /** Runs `script` (a function body; `arguments` holds `args`) and returns its value. */
  execute(script, args = [], timeoutMs = 15000) {
    return this.call('POST', '/execute/sync', { script, args }, timeoutMs);
  }

  /** Runs `script`, which finishes by calling the last argument with its result. */
  async executeAsync(script, args = [], timeoutMs = 15000) {
    // The driver's own script time-out stays above ours so that our message is the one seen.
    await this.call('POST', '/timeouts', { script: slack(timeoutMs) + 5000 });
    return this.call('POST', '/execute/async', { script, args }, timeoutMs);
  }

  async findElement(cssSelector) {
    const value = await this.call('POST', '/element', { using: 'css selector', value: cssSelector });
    return value[ELEMENT_KEY];
  }

  /** Every element matching `selector` (CSS, or XPath with `using` 'xpath'), in document order (possibly none). */
  async findElements(selector, using = 'css selector') {
    const value = await this.call('POST', '/elements', { using, value: selector });
    return value.map((element) => element[ELEMENT_KEY]);
  }

  /** Types `text` into the element as key presses. The answer comes once every key is handled,
   *  so a long text gets longer to answer (a hung call is still caught). How fast keys are
   *  handled is measured by bench/dialog_typing.sh, not here. */
  sendKeys(elementId, text) {
    return this.call('POST', `/element/${elementId}/value`, { text }, 20000 + 100 * [...text].length);
  }

  click(elementId) {
    return this.call('POST', `/element/${elementId}/click`, {});
  }

  text(elementId) {
    return this.call('GET', `/element/${elementId}/text`);
  }

  /** PNG bytes of the current window's page. Hangs on hidden windows: keep the time-out short. */
  async screenshot(timeoutMs = 10000) {
    return Buffer.from(await this.call('GET', '/screenshot', undefined, timeoutMs), 'base64');
  }

  delete(timeoutMs = 20000) {
    return request(this.driverUrl, 'DELETE', this.base, undefined, timeoutMs);
  }
}
