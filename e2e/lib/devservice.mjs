// The stand-in hotel service for one test file, on the fixed ports the host under test was built
// against (HTTPS 8443, channel 8383, CDN 8444), with the build's test CA; and a client of its
// admin calls.
// Two runs cannot share these ports: a test file that needs the service runs alone (the e2e suite
// runs its files one after another) and fails at once, saying so, when a port is taken.
import { createServer } from 'node:net';
import { request } from 'node:https';
import { createWriteStream, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startGroup, stopGroup, run, waitFor } from './processes.mjs';
import { hostBinary, ARTIFACTS } from './app.mjs';

export const DEVSERVICE = { host: '127.0.0.1', httpPort: 8443, wsPort: 8383, cdnPort: 8444 };

const DEVSERVICE_ROOT = fileURLToPath(new URL('../../devservice/', import.meta.url));

/**
 * The folder of the test CA and server certificate: KESTROVA_DEVSERVICE_CERTS, else
 * <build>/devservice-ca beside the host under test (<build>/host/<binary>), which is where the
 * host reads its extra CA from.
 */
export function certsDir() {
  return process.env.KESTROVA_DEVSERVICE_CERTS ?? join(dirname(dirname(hostBinary())), 'devservice-ca');
}

function portIsFree(port, host) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once('error', () => resolve(false));
    server.listen(port, host, () => server.close(() => resolve(true)));
  });
}

export class AdminError extends Error {}

/** One running devservice and its admin calls (loopback, no login). */
export class DevService {
  /**
   * Starts devservice as a child process on the fixed ports. `pingInterval`: seconds between the
   * service's own pings (0: none). Its console goes to <artifacts>/<name>.log.
   */
  static async start({ name = 'devservice', pingInterval = 20 } = {}) {
    for (const port of [DEVSERVICE.httpPort, DEVSERVICE.wsPort, DEVSERVICE.cdnPort]) {
      if (!(await portIsFree(port, DEVSERVICE.host))) {
        throw new Error(`port ${port} on ${DEVSERVICE.host} is taken: the host under test talks to devservice ` +
          `on ${DEVSERVICE.httpPort}/${DEVSERVICE.wsPort} only, so whatever holds the port must stop first ` +
          '(another devservice or e2e run?)');
      }
    }
    const certs = certsDir();
    // Idempotent: makes the CA and the server certificate only when they are missing or stale.
    await run('bash', [join(DEVSERVICE_ROOT, 'gen-certs.sh'), certs]);
    const ca = readFileSync(join(certs, 'ca.pem'));

    const logPath = join(ARTIFACTS, `${name}.log`);
    const logStream = createWriteStream(logPath, { flags: 'w' });
    const child = startGroup(process.execPath, [join(DEVSERVICE_ROOT, 'src', 'main.mjs'), '--certs', certs,
      '--http-port', String(DEVSERVICE.httpPort), '--ws-port', String(DEVSERVICE.wsPort),
      '--cdn-port', String(DEVSERVICE.cdnPort),
      '--host', DEVSERVICE.host, '--ws-ping-interval', String(pingInterval)], { logStream });
    const service = new DevService(child, ca, logStream);
    try {
      await waitFor('devservice to answer its admin calls', async () => {
        if (child.exitCode !== null || child.signalCode !== null) {
          throw new Error(`devservice ended (see ${logPath})`);
        }
        return (await service.admin('GET', 'version')) !== undefined;
      }, { timeoutMs: 20000 });
    } catch (error) {
      await service.stop();
      const exited = child.exitCode !== null ? `: ${readFileSync(logPath, 'utf8').trim()}` : '';
      error.message += ` (log: ${logPath}${exited})`;
      throw error;
    }
    return service;
  }

  constructor(child, ca, logStream) {
    this.child = child;
    this.ca = ca;
    this.logStream = logStream;
  }

  /**
   * One HTTPS call to the service; resolves with {status, envelope}. A kept-alive connection the
   * service closed as idle just as the call went out is cut before the service reads the call, so
   * such a call is sent once more on a new connection.
   */
  async call(method, path, options = {}) {
    try {
      return await this.callOnce(method, path, options);
    } catch (error) {
      if (!error.idleConnectionClosed) throw error;
      return this.callOnce(method, path, options);
    }
  }

  callOnce(method, path, { body, headers = {} } = {}) {
    const text = body === undefined ? undefined : JSON.stringify(body);
    const own = { ...headers, 'X-Kestrova-E2E': 'test' };
    const sent = text === undefined ? own
      : { ...own, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) };
    return new Promise((resolve, reject) => {
      const req = request({
        host: DEVSERVICE.host, port: DEVSERVICE.httpPort, method, path, ca: this.ca, headers: sent, timeout: 10000,
      }, (res) => {
        let data = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => { data += chunk; });
        res.on('end', () => {
          try {
            resolve({ status: res.statusCode, envelope: JSON.parse(data) });
          } catch {
            reject(new AdminError(`${method} ${path}: HTTP ${res.statusCode}, not JSON`));
          }
        });
      });
      req.on('timeout', () => req.destroy(new Error('no answer in 10 s')));
      req.on('error', (error) => reject(Object.assign(new AdminError(`${method} ${path}: ${error.message}`),
        { idleConnectionClosed: req.reusedSocket && error.code === 'ECONNRESET' })));
      req.end(text);
    });
  }

  /** One admin call; resolves with the envelope's data, rejects on any other outcome. */
  async admin(method, name, body) {
    const { status, envelope } = await this.call(method, `/__admin/${name}`, { body });
    if (status !== 200 || envelope.code !== 200) {
      throw new AdminError(`${method} ${name}: HTTP ${status}, ${envelope.code} ${envelope.message}`);
    }
    return envelope.data;
  }

  /** Requests the test itself made, told apart from the app's by this header. */
  static isOwnRequest(entry) {
    return entry.headers?.['x-kestrova-e2e'] === 'test';
  }

  /**
   * A login of the test's own through the service's API (not the app's; the app's login stays
   * valid): the headers its calls carry and the store id.
   */
  async ownLogin(account) {
    const code = await this.smsCode();
    const login = await this.call('POST', '/reception/login', { body: { account, code } });
    if (login.envelope.code !== 200) throw new AdminError(`the test's own login failed: ${login.envelope.message}`);
    return { headers: { Authorization: `Bearer${login.envelope.data.token}` }, storeId: login.envelope.data.store.store_id };
  }

  /** The store's pending room events as the service lists them, under a login from `ownLogin`. */
  async pendingEvents({ headers, storeId }) {
    const list = await this.call('GET', `/reception/eventList?is_handle=0&store_id=${encodeURIComponent(storeId)}`, { headers });
    if (list.envelope.code !== 200) throw new AdminError(`eventList failed: ${list.envelope.message}`);
    return list.envelope.data;
  }

  /**
   * Marks every pending room event of the demo store handled, through the service's own API under
   * a login of the test's own, so that counts start at 0. Returns how many there were.
   */
  async handleAllPendingEvents(account) {
    const login = await this.ownLogin(account);
    const pending = await this.pendingEvents(login);
    for (const event of pending) {
      const done = await this.call('POST', '/reception/handleEvent', { body: { id: event.id, result: 1 }, headers: login.headers });
      if (done.envelope.code !== 200) throw new AdminError(`handleEvent ${event.id} failed: ${done.envelope.message}`);
    }
    return pending.length;
  }

  async smsCode() {
    return (await this.admin('GET', 'sms-code')).sms_code;
  }

  /** Requests the service received, optionally only those to `path`, after sequence `since`. */
  requests({ path, since } = {}) {
    const query = new URLSearchParams();
    if (path !== undefined) query.set('path', path);
    if (since !== undefined) query.set('since', String(since));
    return this.admin('GET', `requests?${query}`);
  }

  /** Frames the channel received, optionally of one type. */
  wsFrames({ type, since } = {}) {
    const query = new URLSearchParams();
    if (type !== undefined) query.set('type', type);
    if (since !== undefined) query.set('since', String(since));
    return this.admin('GET', `ws-frames?${query}`);
  }

  /** GET of an address the service serves (its CDN origin included), verified with the test CA;
   *  resolves with {status, type, body} (body a Buffer). */
  fetch(url) {
    return new Promise((resolve, reject) => {
      const req = request(url, { ca: this.ca, timeout: 10000 }, (res) => {
        const chunks = [];
        res.on('data', (chunk) => chunks.push(chunk));
        res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks) }));
      });
      req.on('timeout', () => req.destroy(new Error('no answer in 10 s')));
      req.on('error', reject);
      req.end();
    });
  }

  /** The objects the storage keeps: {key, type, size, sha256}. */
  ossObjects() {
    return this.admin('GET', 'oss-objects');
  }

  wsConnections() {
    return this.admin('GET', 'ws-connections');
  }

  /** Makes a pending room event and pushes it; resolves with {event, delivered}. */
  pushEvent(fields) {
    return this.admin('POST', 'push-event', fields);
  }

  async stop() {
    await stopGroup(this.child);
    this.logStream.end();
  }
}
