// Installers for the app's self-upgrade, made at start and signed with the test key pair that
// gen-signing-key.sh keeps beside the certificates (the key default builds of the host trust).
// Each serves one case the host must handle: a good one (a small script that records each run
// beside itself), one paced out over a few seconds, an unsigned one, an altered one, one without
// Content-Length, one behind a redirect, one that stalls, and an older release with a valid
// signature of its own; anything else under the folder is 404. Every signature's trusted comment
// names the version of the installer it signs ("version:X.Y.Z"): the good one is the release after
// the app's own, the older one the release before it.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

export const INSTALLER_DIR = '/downloads/linux';
export const INSTALLER_NAME = 'kestrova-setup.run';
export const SIGNATURE_SUFFIX = '.minisig';

// The cases, by the folder below INSTALLER_DIR ('' is the good one).
export const INSTALLER_CASES = Object.freeze(['', 'paced', 'unsigned', 'altered', 'no-length', 'redirect', 'stall', 'older']);

export const installer_path = (kind = '') => `${INSTALLER_DIR}/${kind ? `${kind}/` : ''}${INSTALLER_NAME}`;

const PACED_SLICES = 40;
const PACED_INTERVAL_MS = 150;
const STALL_HOLD_MS = 10 * 60 * 1000;

/** The good installer: a script that appends one line to "<itself>.ran" and ends. */
export function installer_script({ padding = 256 * 1024, release = 'the next release' } = {}) {
  const head = [
    '#!/bin/sh',
    `# Kestrova助手 test installer from devservice (${release}): it records each run beside itself and does nothing else.`,
    'printf \'ran %s\\n\' "$$" >> "$0.ran"',
    'exit 0',
    '',
  ].join('\n');
  // Padding after "exit 0" is never read; it makes the download take several chunks.
  const line = `# ${'-'.repeat(76)}\n`;
  return Buffer.from(head + line.repeat(Math.ceil(padding / line.length)), 'utf8');
}

/** The test signing key from the certificates folder, or null when it is not there. */
export function load_signing_key(certs_dir) {
  try {
    const private_key = crypto.createPrivateKey(fs.readFileSync(path.join(certs_dir, 'update-signing.key')));
    const public_line = fs.readFileSync(path.join(certs_dir, 'update-signing.pub'), 'utf8').split('\n')[1];
    const public_bytes = Buffer.from(public_line, 'base64');
    if (public_bytes.length !== 42) return null;
    return { private_key, key_id: public_bytes.subarray(2, 10), public_line };
  } catch {
    return null;
  }
}

/** A detached minisign signature (hashed form): Ed25519 over BLAKE2b-512, plus the trusted comment's. */
export function minisign(body, { private_key, key_id }, trusted_comment = `timestamp:${Math.floor(Date.now() / 1000)}`) {
  const hash = crypto.createHash('blake2b512').update(body).digest();
  const signature = crypto.sign(null, hash, private_key);
  const global = crypto.sign(null, Buffer.concat([signature, Buffer.from(trusted_comment, 'utf8')]), private_key);
  return [
    'untrusted comment: signature from the devservice test key',
    Buffer.concat([Buffer.from('ED'), key_id, signature]).toString('base64'),
    `trusted comment: ${trusted_comment}`,
    global.toString('base64'),
    '',
  ].join('\n');
}

/** Versions compared as the host does: whole numbers part by part, a missing part counting as 0. */
function version_parts(version) {
  return version.split('.').map((part) => Number(part));
}

/** The release after `version`: its last part raised by one ("1.0.3" gives "1.0.4"). */
export function next_release(version) {
  const parts = version_parts(version);
  parts[parts.length - 1] += 1;
  return parts.join('.');
}

/** A release before `version`: its last non-zero part lowered by one ("1.0.3" gives "1.0.2", "1.1.0" "1.0.0"). */
export function previous_release(version) {
  const parts = version_parts(version);
  const at = parts.findLastIndex((part) => part > 0);
  if (at < 0) throw new Error(`no release comes before ${version}`);
  parts[at] -= 1;
  return parts.join('.');
}

/** The trusted comment of an installer's signature: when, which file, which version. */
export const trusted_comment = (version) =>
  `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${INSTALLER_NAME}\tversion:${version}`;

/**
 * Everything the installer routes serve; `key` null leaves every installer unsigned. The good
 * installer is signed as the release after `app_version`, the older one as the release before it.
 */
export function make_installers(key, { app_version }) {
  const good = installer_script();
  const altered = Buffer.from(good);
  altered[altered.length - 2] ^= 0x01; // one bit in the padding: harmless, but no longer what was signed
  const older = installer_script({ release: 'an older release' });
  const version = next_release(app_version);
  const older_version = previous_release(app_version);
  return {
    good,
    altered,
    older,
    version,
    older_version,
    signature: key ? minisign(good, key, trusted_comment(version)) : null,
    older_signature: key ? minisign(older, key, trusted_comment(older_version)) : null,
  };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Answers a GET or HEAD for a path under INSTALLER_DIR; false when the path is none of ours (the
 * caller then answers 404 as for any unknown path).
 */
export async function serve_installer(req, res, pathname, installers) {
  if (!pathname.startsWith(`${INSTALLER_DIR}/`) || (req.method !== 'GET' && req.method !== 'HEAD')) return false;
  const is_signature = pathname.endsWith(SIGNATURE_SUFFIX);
  const file_path = is_signature ? pathname.slice(0, -SIGNATURE_SUFFIX.length) : pathname;
  const kind = INSTALLER_CASES.find((k) => installer_path(k) === file_path);
  if (kind === undefined) return false;
  const head = req.method === 'HEAD';
  const octets = { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store' };

  if (kind === 'redirect') {
    res.writeHead(302, { Location: installer_path('') + (is_signature ? SIGNATURE_SUFFIX : ''), 'Content-Length': 0 });
    res.end();
    return true;
  }
  if (is_signature) {
    const signature = kind === 'older' ? installers.older_signature : installers.signature;
    if (kind === 'unsigned' || signature === null) return false;
    const text = Buffer.from(signature, 'utf8');
    res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': text.length, 'Cache-Control': 'no-store' });
    res.end(head ? undefined : text);
    return true;
  }

  const body = { altered: installers.altered, older: installers.older }[kind] ?? installers.good;
  if (kind === 'no-length') {
    res.writeHead(200, octets); // chunked transfer coding: no Content-Length
    if (!head) res.write(body.subarray(0, body.length >> 1));
    res.end(head ? undefined : body.subarray(body.length >> 1));
    return true;
  }
  res.writeHead(200, { ...octets, 'Content-Length': body.length });
  if (head) {
    res.end();
    return true;
  }
  if (kind === 'stall') {
    // A first slice, then nothing while the client waits; the connection is dropped in the end.
    res.write(body.subarray(0, 1024));
    await new Promise((resolve) => {
      const timer = setTimeout(resolve, STALL_HOLD_MS);
      res.once('close', () => {
        clearTimeout(timer);
        resolve();
      });
    });
    res.destroy();
    return true;
  }
  if (kind === 'paced') {
    const slice = Math.ceil(body.length / PACED_SLICES);
    for (let at = 0; at < body.length && !res.destroyed; at += slice) {
      res.write(body.subarray(at, at + slice));
      await sleep(PACED_INTERVAL_MS);
    }
    res.end();
    return true;
  }
  res.end(body);
  return true;
}
