import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import tls from 'node:tls';
import { execFileSync } from 'node:child_process';
import { GEN_CERTS } from './helpers.mjs';

const GEN_SIGNING_KEY = path.join(path.dirname(GEN_CERTS), 'gen-signing-key.sh');

const files = ['ca.pem', 'ca.key', 'server.pem', 'server.key'];
const made = [];
test.after(() => {
  for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});
const temp_dir = () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gen-certs-'));
  made.push(dir);
  return dir;
};
const snapshot = (dir) => Object.fromEntries(files.map((f) => [f, fs.readFileSync(path.join(dir, f), 'utf8')]));

test('makes a CA and a server certificate for 127.0.0.1 and localhost that a TLS client accepts', async () => {
  const dir = temp_dir();
  execFileSync(GEN_CERTS, [path.join(dir, 'nested')]);
  const certs = path.join(dir, 'nested');
  const san = execFileSync('openssl', ['x509', '-in', path.join(certs, 'server.pem'), '-noout', '-ext', 'subjectAltName'], {
    encoding: 'utf8',
  });
  assert.match(san, /IP Address:127\.0\.0\.1/);
  assert.match(san, /DNS:localhost/);
  assert.equal(fs.statSync(path.join(certs, 'server.key')).mode & 0o077, 0, 'key readable by its owner only');

  // A real handshake with verification on, under both names.
  const server = tls.createServer({
    key: fs.readFileSync(path.join(certs, 'server.key')),
    cert: fs.readFileSync(path.join(certs, 'server.pem')),
  });
  server.on('secureConnection', (socket) => socket.end('ok'));
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const ca = fs.readFileSync(path.join(certs, 'ca.pem'));
  try {
    for (const servername of [undefined, 'localhost']) {
      const text = await new Promise((resolve, reject) => {
        const socket = tls.connect({ host: '127.0.0.1', port: server.address().port, ca, servername }, () => {
          assert.ok(socket.authorized);
        });
        let got = '';
        socket.on('data', (c) => (got += c));
        socket.on('end', () => resolve(got));
        socket.on('error', reject);
      });
      assert.equal(text, 'ok', servername ?? '127.0.0.1');
    }
  } finally {
    server.close();
  }
});

test('a second run keeps a valid set and replaces a broken one', () => {
  const dir = temp_dir();
  execFileSync(GEN_CERTS, [dir]);
  const first = snapshot(dir);
  execFileSync(GEN_CERTS, [dir]);
  assert.deepEqual(snapshot(dir), first, 'nothing changed');

  const cases = [
    ['server.pem', (t) => t.replace(/[A-Za-z]{8}\n/, 'AAAAAAAA\n')], // corrupted body
    ['server.key', () => ''], // emptied
    ['ca.pem', null], // missing
  ];
  for (const [file, change] of cases) {
    const before = snapshot(dir);
    const target = path.join(dir, file);
    if (change) fs.writeFileSync(target, change(fs.readFileSync(target, 'utf8')));
    else fs.rmSync(target);
    execFileSync(GEN_CERTS, [dir]);
    const after = snapshot(dir);
    assert.notEqual(after['server.pem'], before['server.pem'], `${file}: made anew`);
    execFileSync('openssl', ['verify', '-CAfile', path.join(dir, 'ca.pem'), path.join(dir, 'server.pem')]);
  }
  assert.deepEqual(
    fs.readdirSync(dir).sort(),
    [...files, 'update-signing.key', 'update-signing.pub'].sort(),
    'no leftovers',
  );
});

test('the signing key pair is kept while its halves match and made anew when they do not', () => {
  const dir = temp_dir();
  const key = (name) => fs.readFileSync(path.join(dir, name), 'utf8');
  execFileSync(GEN_SIGNING_KEY, [dir]);
  const first = { private: key('update-signing.key'), public: key('update-signing.pub') };
  assert.equal(fs.statSync(path.join(dir, 'update-signing.key')).mode & 0o077, 0, 'private key readable by its owner only');
  assert.match(first.public, /^untrusted comment: minisign public key [0-9A-F]{16}\nRW[A-Za-z0-9+/]{54}\n$/);
  execFileSync(GEN_SIGNING_KEY, [dir]);
  assert.equal(key('update-signing.key'), first.private, 'kept');

  // The public half of another pair: the two no longer match.
  const other = temp_dir();
  execFileSync(GEN_SIGNING_KEY, [other]);
  fs.copyFileSync(path.join(other, 'update-signing.pub'), path.join(dir, 'update-signing.pub'));
  execFileSync(GEN_SIGNING_KEY, [dir]);
  assert.notEqual(key('update-signing.key'), first.private, 'made anew');
  assert.notEqual(key('update-signing.pub'), fs.readFileSync(path.join(other, 'update-signing.pub'), 'utf8'));
  assert.deepEqual(fs.readdirSync(dir).sort(), ['update-signing.key', 'update-signing.pub'], 'no leftovers');
});
