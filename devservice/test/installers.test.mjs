// The self-upgrade side of the stand-in service: the release offered per platform, and the test
// installers with their signatures, cross-checked with the Debian minisign tool.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import https from 'node:https';
import { execFileSync, spawnSync } from 'node:child_process';
import { start, get, admin, test_certs } from './helpers.mjs';
import { APP_VERSION } from '../src/state.mjs';
import { installer_path, next_release, previous_release } from '../src/installers.mjs';

let svc;
let work;
before(async () => {
  svc = await start();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'devservice-installers-'));
});
after(async () => {
  await svc?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const latest = async (os_name, arch) => (await get(svc, `/reception/latestVersion?arch=${arch}&os=${os_name}`)).json.data;

test('each platform is offered its own release; an admin call changes one platform only', async () => {
  const linux = await latest('linux', 'x86_64');
  assert.equal(linux.version, APP_VERSION);
  assert.equal(linux.url, `${svc.httpUrl}${installer_path()}`);
  assert.match((await latest('win32', 'x86')).url, /\.exe$/);

  const set = await admin(svc, 'POST', 'version', { os: 'linux', arch: 'x86_64', version: '1.0.4', des: '新版本' });
  assert.equal(set.json.data.version, '1.0.4');
  assert.deepEqual(await latest('linux', 'x86_64'), { version: '1.0.4', des: '新版本', url: linux.url });
  assert.equal((await latest('linux', 'aarch64')).version, APP_VERSION);
  assert.equal((await latest('win32', 'x86')).version, APP_VERSION);
  assert.equal((await admin(svc, 'GET', 'version?os=linux&arch=x86_64')).json.data.version, '1.0.4');
  assert.equal((await admin(svc, 'POST', 'version', { os: 7 })).status, 400);
  await admin(svc, 'POST', 'reset', {});
  assert.equal((await latest('linux', 'x86_64')).version, APP_VERSION);
});

function save(name, buffer) {
  const file = path.join(work, name);
  fs.writeFileSync(file, buffer);
  return file;
}

const public_key_file = () => path.join(test_certs(), 'update-signing.pub');
const minisign_verifies = (file, signature) =>
  spawnSync('minisign', ['-V', '-q', '-p', public_key_file(), '-m', file, '-x', signature]).status === 0;

test('the good installer is signed with the test key, which minisign accepts, and records its run', async () => {
  const body = await get(svc, installer_path());
  assert.equal(body.status, 200);
  assert.equal(Number(body.headers['content-length']), body.buffer.length);
  assert.ok(body.buffer.length > 100 * 1024, 'large enough to arrive in several chunks');
  const signature = await get(svc, `${installer_path()}.minisig`);
  assert.equal(signature.status, 200);
  const file = save('kestrova-setup.run', body.buffer);
  assert.ok(minisign_verifies(file, save('good.minisig', signature.buffer)));
  // The signed trusted comment names the release after the app's own.
  const comment = signature.buffer.toString('utf8').split('\n')[2];
  const [timestamp, ...fields] = comment.replace('trusted comment: ', '').split('\t');
  assert.match(timestamp, /^timestamp:\d+$/);
  assert.deepEqual(fields, ['file:kestrova-setup.run', `version:${next_release(APP_VERSION)}`]);

  fs.chmodSync(file, 0o700);
  execFileSync(file, [], { cwd: work });
  assert.match(fs.readFileSync(`${file}.ran`, 'utf8'), /^ran \d+\n$/);
});

test('the altered installer does not match its signature; the unsigned one has none; 404 for others', async () => {
  const altered = await get(svc, installer_path('altered'));
  const good = await get(svc, installer_path());
  assert.equal(altered.buffer.length, good.buffer.length);
  assert.notDeepEqual(altered.buffer, good.buffer);
  const signature = save('altered.minisig', (await get(svc, `${installer_path('altered')}.minisig`)).buffer);
  assert.equal(minisign_verifies(save('altered.run', altered.buffer), signature), false);

  assert.equal((await get(svc, installer_path('unsigned'))).status, 200);
  assert.equal((await get(svc, `${installer_path('unsigned')}.minisig`)).status, 404);
  assert.equal((await get(svc, installer_path('missing'))).status, 404);
});

test('the older installer carries a valid signature that names the release before the app’s own', async () => {
  const older = await get(svc, installer_path('older'));
  const signature = await get(svc, `${installer_path('older')}.minisig`);
  assert.equal(older.status, 200);
  assert.notDeepEqual(older.buffer, (await get(svc, installer_path())).buffer);
  assert.ok(minisign_verifies(save('older.run', older.buffer), save('older.minisig', signature.buffer)));
  assert.ok(signature.buffer.toString('utf8').split('\n')[2].endsWith(`\tversion:${previous_release(APP_VERSION)}`));
});

test('the release after and before a version', () => {
  for (const [version, next, previous] of [
    ['1.0.3', '1.0.4', '1.0.2'],
    ['1.1.0', '1.1.1', '1.0.0'],
    ['2.0.0', '2.0.1', '1.0.0'],
    ['1.9', '1.10', '1.8'],
  ]) {
    assert.equal(next_release(version), next);
    assert.equal(previous_release(version), previous);
  }
  assert.throws(() => previous_release('0.0.0'));
});

test('the redirect leads to the good installer and its signature; the unlengthed one is chunked', async () => {
  for (const suffix of ['', '.minisig']) {
    const answer = await get(svc, `${installer_path('redirect')}${suffix}`);
    assert.equal(answer.status, 302);
    assert.equal(answer.headers.location, `${installer_path()}${suffix}`);
  }
  const chunked = await get(svc, installer_path('no-length'));
  assert.equal(chunked.headers['content-length'], undefined);
  assert.equal(chunked.headers['transfer-encoding'], 'chunked');
  assert.deepEqual(chunked.buffer, (await get(svc, installer_path())).buffer);
});

test('the stalling installer sends a first slice and then nothing', async () => {
  const received = await new Promise((resolve, reject) => {
    const req = https.get(`${svc.httpUrl}${installer_path('stall')}`, { agent: svc.agent }, (res) => {
      let bytes = 0;
      res.on('data', (chunk) => {
        bytes += chunk.length;
      });
      // Long after the first slice, still nothing more: give up and report what came.
      setTimeout(() => {
        req.destroy();
        resolve({ bytes, declared: Number(res.headers['content-length']) });
      }, 1500);
    });
    req.on('error', (err) => (err.code === 'ECONNRESET' ? undefined : reject(err)));
  });
  assert.equal(received.bytes, 1024);
  assert.ok(received.declared > received.bytes);
});
