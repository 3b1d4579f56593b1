#!/usr/bin/env node
// Command-line helper for the admin calls of a running devservice, for demos and debugging.
//   node devservice/src/admin.mjs push-event --type 3 --room 0301
//   node devservice/src/admin.mjs push-complaint --room 0506 --info "空调坏了"
//   node devservice/src/admin.mjs requests [--path /reception/eventList] | frames | connections
//   node devservice/src/admin.mjs drop-ws [--terminate] | stall --ms 15000 [--target http|ws|both]
//   node devservice/src/admin.mjs reset | sms-code | expire-tokens | set-version --version 1.0.4 [--os linux] [--arch x86_64] [--des TEXT] [--download-url URL]
//   node devservice/src/admin.mjs seed --list events --count 40
//   node devservice/src/admin.mjs answer-remind --id 305 --room 0302 --status 3
//   node devservice/src/admin.mjs fail --path /reception/eventList [--times 2] (--status 503 | --code 50010) [--message TEXT]
// Options: --url https://127.0.0.1:8443 (the service) and --ca FILE (its test CA; default
// build/devservice-ca/ca.pem of this repository).
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const DEFAULT_CA = path.resolve(here, '../../build/devservice-ca/ca.pem');

const COMMANDS = {
  'push-event': (v) => ['POST', 'push-event', compact({ event_type: num(v.type), room_code: v.room, note: v.note })],
  'push-complaint': (v) => ['POST', 'push-complaint', compact({ room_code: v.room, complain_info: v.info })],
  requests: (v) => ['GET', `requests${v.path ? `?path=${encodeURIComponent(v.path)}` : ''}`],
  frames: () => ['GET', 'ws-frames'],
  connections: () => ['GET', 'ws-connections'],
  'drop-ws': (v) => ['POST', 'ws-drop', { mode: v.terminate ? 'terminate' : 'close' }],
  stall: (v) => ['POST', 'stall', compact({ ms: num(v.ms), target: v.target })],
  reset: () => ['POST', 'reset', {}],
  'sms-code': () => ['GET', 'sms-code'],
  'expire-tokens': () => ['POST', 'expire-tokens', {}],
  'set-version': (v) => ['POST', 'version', compact({ version: v.version, des: v.des, url: v['download-url'], os: v.os, arch: v.arch })],
  seed: (v) => ['POST', 'seed', compact({ list: v.list, count: num(v.count) })],
  'answer-remind': (v) => ['POST', 'remind-answer', compact({ id: num(v.id), room_code: v.room, response_status: num(v.status) })],
  fail: (v) => [
    'POST',
    'fail',
    compact({ path: v.path, times: num(v.times), status: num(v.status), code: num(v.code), message: v.message }),
  ],
};

// Login tokens stay off the console: the header shows only whether one was sent.
function hide_token(request) {
  const auth = request.headers?.authorization;
  if (auth === undefined) return request;
  const shown = auth.startsWith('Bearer') ? `Bearer<${auth.length - 6} characters hidden>` : '<hidden>';
  return { ...request, headers: { ...request.headers, authorization: shown } };
}

function num(text) {
  return text === undefined ? undefined : Number(text);
}

function compact(record) {
  return Object.fromEntries(Object.entries(record).filter(([, v]) => v !== undefined));
}

export function admin_call({ url, ca, method, name, body }) {
  return new Promise((resolve, reject) => {
    const payload = body === undefined ? undefined : JSON.stringify(body);
    const req = https.request(
      `${url}/__admin/${name}`,
      {
        method,
        ca,
        headers: payload === undefined ? {} : { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(payload) },
      },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          try {
            resolve({ status: res.statusCode, body: JSON.parse(text) });
          } catch {
            reject(new Error(`not JSON (HTTP ${res.statusCode})`));
          }
        });
      },
    );
    req.on('error', reject);
    req.end(payload);
  });
}

async function main() {
  const [command, ...rest] = process.argv.slice(2);
  const make = COMMANDS[command];
  if (!make) {
    console.error(`usage: admin.mjs <${Object.keys(COMMANDS).join('|')}> [options]`);
    process.exit(2);
  }
  const { values } = parseArgs({
    args: rest,
    options: {
      url: { type: 'string', default: 'https://127.0.0.1:8443' },
      ca: { type: 'string', default: DEFAULT_CA },
      type: { type: 'string' },
      room: { type: 'string' },
      note: { type: 'string' },
      info: { type: 'string' },
      path: { type: 'string' },
      terminate: { type: 'boolean' },
      ms: { type: 'string' },
      target: { type: 'string' },
      version: { type: 'string' },
      des: { type: 'string' },
      os: { type: 'string' },
      arch: { type: 'string' },
      'download-url': { type: 'string' },
      list: { type: 'string' },
      count: { type: 'string' },
      id: { type: 'string' },
      times: { type: 'string' },
      status: { type: 'string' },
      code: { type: 'string' },
      message: { type: 'string' },
    },
    strict: true,
  });
  const [method, name, body] = make(values);
  let ca;
  try {
    ca = fs.readFileSync(values.ca);
  } catch {
    console.error(`admin: cannot read the CA file ${values.ca} (give --ca FILE)`);
    process.exit(2);
  }
  try {
    const answer = await admin_call({ url: values.url, ca, method, name, body });
    let data = answer.body.data ?? answer.body;
    if (command === 'requests' && Array.isArray(data)) data = data.map(hide_token);
    console.log(JSON.stringify(data, null, 2));
    process.exit(answer.body.code === 200 ? 0 : 1);
  } catch (err) {
    console.error(`admin: ${err.message}`);
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await main();
}
