// The stand-in hotel service: HTTPS API (the thirty endpoints), media, legal pages and the
// /__admin/ calls on one port, and the real-time channel on another.
import fs from 'node:fs';
import path from 'node:path';
import https from 'node:https';
import { ROUTES, API_PATHS } from './api.mjs';
import { ok, ApiError, EXPIRED_CODE, EXPIRED_MESSAGE } from './envelope.mjs';
import { Sessions } from './auth.mjs';
import { Channel } from './channel.mjs';
import { create_state, DEMO_STORE_ID, APP_VERSION } from './state.mjs';
import { parse_query, QueryError } from './query.mjs';
import { LEGAL_PAGES } from './legal.mjs';
import { handle_admin } from './admin-routes.mjs';
import { ObjectStore } from './oss.mjs';
import { OssCredentials } from './oss-credentials.mjs';
import { start_cdn } from './cdn.mjs';
import { load_signing_key, make_installers, serve_installer } from './installers.mjs';

export const DEFAULTS = Object.freeze({
  host: '127.0.0.1',
  http_port: 8443,
  ws_port: 8383,
  cdn_port: 8444,
  oss_credentials_ttl: 900,
  sms_code: '123456',
  token_ttl: 30 * 24 * 3600,
  ws_ping_interval: 20,
  body_limit: 1024 * 1024,
  upload_limit: 256 * 1024 * 1024,
  oss_bucket: 'kestrova-demo',
  quiet: false,
});

const MAX_REQUESTS_KEPT = 2000;

class BodyTooLarge extends Error {}
class BadBody extends Error {}

function send_json(res, status, body, extra_headers = {}) {
  if (res.headersSent || res.destroyed) return;
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    ...extra_headers,
  });
  res.end(text);
}

const envelope_of = (code, message) => ({ code, message, data: null });

function read_body(req, limit) {
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers['content-length']);
    if (Number.isFinite(declared) && declared > limit) {
      reject(new BodyTooLarge());
      return;
    }
    const chunks = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk) => {
      if (failed) return;
      size += chunk.length;
      if (size > limit) {
        failed = true;
        chunks.length = 0;
        reject(new BodyTooLarge());
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => {
      if (!failed) resolve(Buffer.concat(chunks));
    });
    req.on('error', (err) => {
      if (!failed) {
        failed = true;
        reject(err);
      }
    });
    req.on('close', () => {
      if (!failed && !req.complete) {
        failed = true;
        reject(new Error('client closed the request'));
      }
    });
  });
}

// JSON bodies must be one object; form bodies use the same brackets format as queries.
function parse_body(buffer, content_type = '') {
  const text = buffer.toString('utf8');
  if (text.trim() === '') return {};
  if (/application\/x-www-form-urlencoded/i.test(content_type)) {
    try {
      return parse_query(text);
    } catch (err) {
      throw new BadBody(err instanceof QueryError ? err.message : 'bad form');
    }
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw new BadBody('not JSON');
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) throw new BadBody('not a JSON object');
  return value;
}

const is_loopback = (addr) => addr === '127.0.0.1' || addr === '::1' || addr === '::ffff:127.0.0.1';

export function serve_media(req, res, file) {
  const headers = {
    'Content-Type': file.type,
    'Accept-Ranges': 'bytes',
    'Access-Control-Allow-Origin': '*',
    'Cache-Control': 'no-cache',
  };
  const total = file.body.length;
  const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range ?? '');
  if (range && (range[1] !== '' || range[2] !== '')) {
    let start = range[1] === '' ? total - Number(range[2]) : Number(range[1]);
    let end = range[1] === '' || range[2] === '' ? total - 1 : Number(range[2]);
    start = Math.max(0, start);
    end = Math.min(end, total - 1);
    if (start > end) {
      res.writeHead(416, { ...headers, 'Content-Range': `bytes */${total}` });
      res.end();
      return;
    }
    res.writeHead(206, { ...headers, 'Content-Range': `bytes ${start}-${end}/${total}`, 'Content-Length': end - start + 1 });
    res.end(req.method === 'HEAD' ? undefined : file.body.subarray(start, end + 1));
    return;
  }
  res.writeHead(200, { ...headers, 'Content-Length': total });
  res.end(req.method === 'HEAD' ? undefined : file.body);
}

// Callers may spell the options in camelCase (httpPort, wsPort, smsCode, tokenTtl, ...).
const ALIASES = new Map([
  ['certsDir', 'certs'],
  ['httpPort', 'http_port'],
  ['cdnPort', 'cdn_port'],
  ['ossCredentialsTtl', 'oss_credentials_ttl'],
  ['wsPort', 'ws_port'],
  ['smsCode', 'sms_code'],
  ['tokenTtl', 'token_ttl'],
  ['wsPingInterval', 'ws_ping_interval'],
  ['bodyLimit', 'body_limit'],
  ['uploadLimit', 'upload_limit'],
  ['cdnOrigin', 'cdn_origin'],
  ['ossBucket', 'oss_bucket'],
]);

export async function startDevService(options = {}) {
  const given = Object.entries(options)
    .filter(([, v]) => v !== undefined)
    .map(([k, v]) => [ALIASES.get(k) ?? k, v]);
  const opts = { ...DEFAULTS, ...Object.fromEntries(given) };
  if (!opts.certs) throw new Error('devservice needs --certs DIR (the folder that gen-certs.sh fills)');
  const read_cert = (name) => fs.readFileSync(path.join(opts.certs, name));
  const tls = { key: read_cert('server.key'), cert: read_cert('server.pem') };
  const console_line = opts.quiet ? () => {} : (line) => console.log(`[devservice] ${line}`);

  const svc = {
    options: opts,
    sessions: new Sessions({ ttl_seconds: opts.token_ttl }),
    requests: [],
    next_request_seq: 1,
    stall_http_until: 0,
    stall_ws_until: 0,
    stall_waiters: new Set(),
    // path -> {times, status, code, message}: failures armed by the admin call "fail".
    failures: new Map(),
    state: null,
    channel: null,
    base_url: '',
    console_line,
    installers: null,
  };
  const signing_key = load_signing_key(opts.certs);
  if (!signing_key) console_line('没有升级签名密钥（gen-signing-key.sh）：安装包不带签名');
  svc.installers = make_installers(signing_key, { app_version: APP_VERSION });

  const server = https.createServer({ ...tls, requestTimeout: 120_000 }, (req, res) => {
    handle(req, res).catch((err) => {
      // Nothing a client sends may end the process: answer what can still be answered.
      console_line(`内部错误：${err?.message ?? err}`);
      send_json(res, 500, envelope_of(500, '服务内部错误'));
    });
  });
  server.on('clientError', (err, socket) => {
    if (socket.writable && err.code !== 'ECONNRESET') socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  server.on('tlsClientError', () => {});

  function record_request(entry) {
    svc.requests.push({ seq: svc.next_request_seq++, at: Date.now(), ...entry });
    if (svc.requests.length > MAX_REQUESTS_KEPT) svc.requests.splice(0, svc.requests.length - MAX_REQUESTS_KEPT);
  }

  // Holds an answer while a stall is in force (timers may fire a little early, hence the loop).
  async function wait_while_stalled(res) {
    let gone = false;
    res.once('close', () => {
      gone = true;
    });
    while (!gone && Date.now() < svc.stall_http_until) {
      await new Promise((resolve) => {
        const wake = () => {
          clearTimeout(timer);
          svc.stall_waiters.delete(wake);
          resolve();
        };
        const timer = setTimeout(wake, Math.max(1, svc.stall_http_until - Date.now()));
        svc.stall_waiters.add(wake); // a changed stall wakes every waiter to look again
        res.once('close', wake);
      });
    }
  }

  async function handle_upload(req, res, pathname, raw_query) {
    const entry = { method: req.method, path: pathname, raw_query, query: null, headers: { ...req.headers }, body: null };
    let query = {};
    try {
      query = parse_query(raw_query);
      entry.query = query;
    } catch {
      /* the store answers what it can */
    }
    const part = req.method === 'PUT' && query.uploadId !== undefined ? Number(query.partNumber) : NaN;
    if (Number.isInteger(part) && svc.oss_credentials.take_drop()) {
      // Armed by the admin call "oss": the connection dies once the part has begun to arrive.
      entry.body_error = 'dropped';
      record_request(entry);
      req.once('data', () => req.socket.destroy());
      req.once('end', () => req.socket.destroy());
      return;
    }
    let buffer;
    try {
      buffer = await read_body(req, opts.upload_limit);
    } catch (err) {
      entry.body_error = err instanceof BodyTooLarge ? 'too large' : 'aborted';
      record_request(entry);
      if (err instanceof BodyTooLarge) {
        res.writeHead(413, { Connection: 'close', 'Access-Control-Allow-Origin': '*' });
        res.end();
        req.resume();
      }
      return;
    }
    entry.body = { size: buffer.length };
    record_request(entry);
    await wait_while_stalled(res);
    // Part n answers n times the armed delay late, so progress can be watched part by part.
    if (Number.isInteger(part) && part > 0 && svc.oss_credentials.part_delay_ms > 0) {
      await new Promise((resolve) => setTimeout(resolve, part * svc.oss_credentials.part_delay_ms));
    }
    if (res.destroyed) return;
    const answer = svc.objects.handle(req.method, pathname, query, req.headers, buffer);
    res.writeHead(answer.status, { ...answer.headers, 'Content-Length': Buffer.byteLength(answer.body) });
    res.end(answer.body);
  }

  async function handle(req, res) {
    res.on('error', () => {});
    // The target is split by hand: a path such as "//x" must not be read as a host name.
    const target = typeof req.url === 'string' ? req.url : '/';
    const question = target.indexOf('?');
    const pathname = (question < 0 ? target : target.slice(0, question)).split('#')[0] || '/';
    const raw_query = question < 0 ? '' : target.slice(question + 1).split('#')[0];

    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'Access-Control-Allow-Origin': '*',
        'Access-Control-Allow-Methods': 'GET, HEAD, POST, PUT, DELETE, OPTIONS',
        'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] ?? '*',
        'Access-Control-Max-Age': '600',
      });
      res.end();
      return;
    }

    if (pathname.startsWith('/__admin/')) {
      if (!is_loopback(req.socket.remoteAddress)) {
        send_json(res, 403, envelope_of(403, 'admin calls are for this machine only'));
        return;
      }
      let body = {};
      try {
        body = parse_body(await read_body(req, opts.body_limit), req.headers['content-type']);
      } catch (err) {
        if (err instanceof BodyTooLarge) {
          send_json(res, 413, envelope_of(413, '请求体过大'), { Connection: 'close' });
          req.resume();
        } else if (err instanceof BadBody) send_json(res, 400, envelope_of(400, `请求体无效：${err.message}`));
        return;
      }
      let query = {};
      try {
        query = parse_query(raw_query);
      } catch {
        /* admin queries are optional */
      }
      const answer = await handle_admin(svc, req.method, pathname.slice('/__admin/'.length), body, query);
      send_json(res, answer.status ?? 200, answer.body);
      return;
    }

    if (ObjectStore.is_write(req.method, pathname)) {
      await handle_upload(req, res, pathname, raw_query);
      return;
    }

    // Everything else is recorded so that tests can see what the app sent.
    const entry = { method: req.method, path: pathname, raw_query, query: null, headers: { ...req.headers }, body: null };
    let query;
    try {
      query = parse_query(raw_query);
      entry.query = query;
    } catch {
      record_request(entry);
      await wait_while_stalled(res);
      send_json(res, 400, envelope_of(400, '查询参数无效'));
      return;
    }

    let buffer;
    try {
      buffer = await read_body(req, opts.body_limit);
    } catch (err) {
      entry.body_error = err instanceof BodyTooLarge ? 'too large' : 'aborted';
      record_request(entry);
      if (err instanceof BodyTooLarge) {
        send_json(res, 413, envelope_of(413, '请求体过大'), { Connection: 'close' });
        req.resume();
      }
      return;
    }
    let body = {};
    let body_error = null;
    try {
      body = parse_body(buffer, req.headers['content-type']);
      entry.body = buffer.length ? body : null;
    } catch (err) {
      body_error = err;
      entry.body = buffer.toString('utf8').slice(0, 4096);
      entry.body_error = err.message;
    }
    record_request(entry);
    await wait_while_stalled(res);
    if (res.destroyed) return;

    if (await serve_installer(req, res, pathname, svc.installers)) return;
    const file = svc.state.media.get(pathname) ?? svc.objects.lookup(pathname) ?? null;
    if (file && (req.method === 'GET' || req.method === 'HEAD')) {
      serve_media(req, res, file);
      return;
    }
    const legal = LEGAL_PAGES.get(pathname);
    if (legal && (req.method === 'GET' || req.method === 'HEAD')) {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': Buffer.byteLength(legal) });
      res.end(req.method === 'HEAD' ? undefined : legal);
      return;
    }

    const route = ROUTES.get(`${req.method} ${pathname}`);
    if (!route) {
      if (API_PATHS.has(pathname)) send_json(res, 405, envelope_of(405, '请求方法不被允许'));
      else send_json(res, 404, envelope_of(404, '接口不存在'));
      return;
    }
    if (body_error) {
      send_json(res, 400, envelope_of(400, '请求体不是有效的 JSON 对象'));
      return;
    }
    const failure = svc.failures.get(pathname);
    if (failure) {
      if (--failure.times <= 0) svc.failures.delete(pathname);
      send_json(res, failure.status, envelope_of(failure.code, failure.message));
      return;
    }

    let session = null;
    if (!route.open) {
      session = svc.sessions.from_header(req.headers.authorization);
      if (!session) {
        send_json(res, 200, envelope_of(EXPIRED_CODE, EXPIRED_MESSAGE));
        return;
      }
    }
    // GET fields come in the query; POST and PUT fields in the body (query members as fallback).
    const fields = req.method === 'GET' ? query : { ...query, ...body };
    let answer;
    try {
      answer = route.handler({
        fields,
        state: svc.state,
        session,
        options: opts,
        sessions: svc.sessions,
        oss_credentials: svc.oss_credentials,
        console_line,
      });
    } catch (err) {
      if (!(err instanceof ApiError)) throw err;
      send_json(res, err.http_status, envelope_of(err.code, err.message));
      return;
    }
    send_json(res, 200, answer);
  }

  const ws_stalled = () => Date.now() < svc.stall_ws_until;

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(opts.http_port, opts.host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  server.on('error', (err) => console_line(`https 服务错误：${err.message}`));
  const url_host = opts.host.includes(':') ? `[${opts.host}]` : opts.host;
  svc.base_url = `https://${url_host}:${server.address().port}`;
  let cdn;
  try {
    cdn = await start_cdn({
      tls,
      host: opts.host,
      port: opts.cdn_port,
      lookup: (pathname) => svc.objects.lookup(pathname),
      serve: serve_media,
      console_line,
    });
  } catch (err) {
    await new Promise((resolve) => server.close(() => resolve()));
    throw err;
  }
  svc.cdn_origin = opts.cdn_origin ?? `https://${url_host}:${cdn.port}`;
  svc.reset_state = () => {
    svc.oss_credentials = new OssCredentials({ ttl_seconds: opts.oss_credentials_ttl });
    svc.objects = new ObjectStore({ bucket: opts.oss_bucket, credentials: svc.oss_credentials });
    svc.state = create_state({ base_url: svc.base_url, cdn_origin: svc.cdn_origin, objects: svc.objects });
  };
  svc.reset_state();

  try {
    svc.channel = new Channel({
      host: opts.host,
      port: opts.ws_port,
      ping_seconds: opts.ws_ping_interval,
      stalled: ws_stalled,
      console_line,
    });
    await svc.channel.ready;
  } catch (err) {
    await cdn.close();
    await new Promise((resolve) => server.close(() => resolve()));
    throw err;
  }

  const ws_url = `ws://${url_host}:${svc.channel.port}`;
  let closed = false;
  return {
    httpUrl: svc.base_url,
    wsUrl: ws_url,
    adminUrl: `${svc.base_url}/__admin`,
    cdnUrl: svc.cdn_origin,
    storeId: DEMO_STORE_ID,
    smsCode: opts.sms_code,
    service: svc,
    async close() {
      if (closed) return;
      closed = true;
      svc.stall_http_until = 0;
      for (const wake of [...svc.stall_waiters]) wake();
      await svc.channel.close();
      await cdn.close();
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
