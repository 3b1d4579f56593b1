// Shared test helpers: certificates, an in-process service on free ports, an HTTPS client that
// verifies the test CA, and a WebSocket client with an awaitable frame queue.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import https from 'node:https';
import assert from 'node:assert/strict';
import test from 'node:test';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import WebSocket from 'ws';
import { startDevService } from '../src/main.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const GEN_CERTS = path.resolve(here, '../gen-certs.sh');

let certs_dir;
export function test_certs() {
  if (certs_dir) return certs_dir;
  certs_dir = process.env.KESTROVA_DEVSERVICE_CERTS;
  if (!certs_dir) {
    const made = fs.mkdtempSync(path.join(os.tmpdir(), 'devservice-certs-'));
    process.once('exit', () => fs.rmSync(made, { recursive: true, force: true }));
    certs_dir = made;
  }
  execFileSync(GEN_CERTS, [certs_dir]);
  return certs_dir;
}

export async function start(options = {}) {
  const certs = test_certs();
  const service = await startDevService({ certs, http_port: 0, ws_port: 0, cdn_port: 0, quiet: true, ws_ping_interval: 0, ...options });
  service.ca = fs.readFileSync(path.join(certs, 'ca.pem'));
  service.agent = new https.Agent({ ca: service.ca, keepAlive: true });
  const close = service.close.bind(service);
  service.close = async () => {
    service.agent.destroy();
    await close();
  };
  return service;
}

// One HTTPS request. `body` as an object is sent as JSON; as a string or Buffer it is sent as is.
export function request(service, method, target, { body, headers = {}, token } = {}) {
  return new Promise((resolve, reject) => {
    let payload;
    const h = { ...headers };
    if (body !== undefined) {
      payload = typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body);
      if (!Object.keys(h).some((k) => k.toLowerCase() === 'content-type')) h['Content-Type'] = 'application/json';
      h['Content-Length'] = Buffer.byteLength(payload);
    }
    if (token !== undefined) h.Authorization = `Bearer${token}`;
    const req = https.request(`${service.httpUrl}${target}`, { method, headers: h, agent: service.agent }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const buffer = Buffer.concat(chunks);
        let json;
        try {
          json = JSON.parse(buffer.toString('utf8'));
        } catch {
          json = undefined;
        }
        resolve({ status: res.statusCode, headers: res.headers, buffer, json });
      });
    });
    req.on('error', reject);
    req.end(payload);
  });
}

export const get = (service, target, token) => request(service, 'GET', target, { token });
export const post = (service, target, body, token) => request(service, 'POST', target, { body, token });
export const put = (service, target, body, token) => request(service, 'PUT', target, { body, token });
export const admin = (service, method, name, body) => request(service, method, `/__admin/${name}`, { body });

export async function login(service, account = '13800138000') {
  const answer = await post(service, '/reception/login', { account, code: service.smsCode });
  if (answer.json?.code !== 200) throw new Error(`login failed: ${JSON.stringify(answer.json)}`);
  return answer.json.data.token;
}

/**
 * One service for a whole test file, logged in as the demo staff member and put back to its seed
 * before every test. `use` receives { svc, token, store_id } once the service runs.
 */
export function logged_in_service(use, options) {
  let svc;
  test.before(async () => {
    svc = await start(options);
    use({ svc, token: await login(svc), store_id: svc.storeId });
  });
  test.after(() => svc?.close());
  test.beforeEach(async () => {
    await admin(svc, 'POST', 'reset', {});
  });
}

// The data of a successful answer (HTTP 200, envelope code 200).
export function ok_data(answer) {
  assert.equal(answer.status, 200, JSON.stringify(answer.json));
  assert.equal(answer.json.code, 200, answer.json.message);
  return answer.json.data;
}

// Query text in the brackets format the app writes.
export function qs(params) {
  const parts = [];
  for (const [k, v] of Object.entries(params)) {
    if (v === undefined || v === null) continue;
    if (Array.isArray(v)) for (const x of v) parts.push(`${k}[]=${encodeURIComponent(x)}`);
    else parts.push(`${k}=${encodeURIComponent(v)}`);
  }
  return parts.join('&');
}

export class FrameClient {
  constructor(url) {
    this.queue = [];
    this.waiters = [];
    this.socket = new WebSocket(url);
    this.socket.on('message', (data) => {
      const frame = JSON.parse(data.toString('utf8'));
      this.queue.push(frame);
      this.flush();
    });
    this.opened = new Promise((resolve, reject) => {
      this.socket.once('open', resolve);
      this.socket.once('error', reject);
    });
    this.closed = new Promise((resolve) => this.socket.once('close', (code) => resolve(code)));
  }

  flush() {
    for (const w of [...this.waiters]) {
      const i = this.queue.findIndex(w.match);
      if (i >= 0) {
        const [frame] = this.queue.splice(i, 1);
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve(frame);
      }
    }
  }

  // Resolves with the first frame (queued or still to come) that `match` accepts, removing it.
  next(match = () => true) {
    return new Promise((resolve) => {
      this.waiters.push({ match, resolve });
      this.flush();
    });
  }

  send(value) {
    this.socket.send(typeof value === 'string' ? value : JSON.stringify(value));
  }

  // Frames are handled in order on one connection: once the pong of this ping arrives, every
  // frame sent before it has been handled and every frame the service sent before it is queued.
  async sync() {
    this.send({ type: 'ping' });
    await this.next((f) => f.type === 'pong');
  }

  close() {
    this.socket.terminate();
  }
}

export async function connect(service) {
  const client = new FrameClient(service.wsUrl);
  await client.opened;
  return client;
}
