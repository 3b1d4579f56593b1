import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { spawn, execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { test_certs } from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const MAIN = path.resolve(here, '../src/main.mjs');
const ADMIN = path.resolve(here, '../src/admin.mjs');
const run = promisify(execFile);

// Starts main.mjs and resolves with its printed addresses once it has printed the SMS code.
function start_cli(args) {
  const child = spawn(process.execPath, [MAIN, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const ready = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const http = /https:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      const ws = /ws:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      const code = /演示短信验证码：(\d+)/.exec(out);
      if (http && ws && code) resolve({ http_url: http[0], ws_url: ws[0], code: code[1], out });
    });
    child.on('exit', (status) => reject(new Error(`exited with ${status}: ${out}`)));
  });
  return { child, ready };
}

test('the command line starts on free ports, prints its addresses and the SMS code, and the admin helper drives it', async () => {
  const certs = test_certs();
  const { child, ready } = start_cli(['--certs', certs, '--http-port', '0', '--ws-port', '0', '--sms-code', '2468']);
  try {
    const { http_url, ws_url, code } = await ready;
    assert.notEqual(http_url, 'https://127.0.0.1:0');
    assert.notEqual(ws_url, 'ws://127.0.0.1:0');
    assert.equal(code, '2468');

    const admin = (...args) => run(process.execPath, [ADMIN, ...args, '--url', http_url, '--ca', path.join(certs, 'ca.pem')]);
    const pushed = JSON.parse((await admin('push-event', '--type', '3', '--room', '0502')).stdout);
    assert.equal(pushed.event.room_code, '0502');
    assert.equal(pushed.event.event_type, 3);
    assert.deepEqual(JSON.parse((await admin('sms-code')).stdout), { sms_code: '2468' });

    // A request with a token shows up in the helper's listing without the token.
    const token = 'f00dfeedf00dfeedf00dfeedf00dfeed';
    await fetch_with_ca(`${http_url}/reception/latestVersion?arch=x86&os=win32`, certs, { Authorization: `Bearer${token}` });
    const listing = (await admin('requests', '--path', '/reception/latestVersion')).stdout;
    assert.ok(!listing.includes(token), 'token hidden');
    assert.match(listing, /Bearer<32 characters hidden>/);
  } finally {
    child.kill('SIGTERM');
  }
});

test('bad command lines are refused with the usage text', async () => {
  const certs = test_certs();
  const cases = [[], ['--certs', certs, '--http-port', 'x'], ['--certs', certs, '--ws-port', '70000'], ['--certs', certs, '--bogus'], ['--certs', certs, '--sms-code', 'abc']];
  for (const args of cases) {
    await assert.rejects(run(process.execPath, [MAIN, ...args]), (err) => err.code === 2 && /usage/.test(err.stderr), args.join(' '));
  }
  const missing = await run(process.execPath, [MAIN, '--certs', '/nonexistent-dir', '--http-port', '0', '--ws-port', '0']).catch((e) => e);
  assert.equal(missing.code, 1);
});

async function fetch_with_ca(url, certs, headers) {
  const https = await import('node:https');
  const fs = await import('node:fs');
  const ca = fs.readFileSync(path.join(certs, 'ca.pem'));
  await new Promise((resolve, reject) => {
    https.get(url, { ca, headers }, (res) => res.resume().on('end', resolve)).on('error', reject);
  });
}
