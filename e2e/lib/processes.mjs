// Child processes started in their own process group, so that a whole tree (a driver and the host
// it starts, the host and its web processes) can be ended at once and nothing is left behind,
// even when a test fails half-way or the runner is interrupted.
import { spawn, execFile } from 'node:child_process';
import { once } from 'node:events';
import { cpus } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';

// Waits are caps, not delays: on a machine with fewer cores than the 8 they were tuned on, the
// web processes start and render more slowly, so every cap grows (up to three times).
// KESTROVA_E2E_SLACK overrides the factor.
const SLACK = Number(process.env.KESTROVA_E2E_SLACK) || Math.min(3, Math.max(1, 8 / Math.max(1, cpus().length)));
export function slack(ms) {
  return Math.round(ms * SLACK);
}

const live = new Set();

function killGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
    return true;
  } catch {
    return false;
  }
}

function groupAlive(pid) {
  try {
    process.kill(-pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Last resort when the test process itself goes away.
function killAllNow() {
  for (const child of live) killGroup(child.pid, 'SIGKILL');
  live.clear();
}
process.once('exit', killAllNow);
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.once(signal, () => {
    killAllNow();
    process.exit(128 + number);
  });
}

/**
 * Starts `command` in a new process group. Output goes to `logFile` handles when given,
 * otherwise it is discarded. `extraFds` adds pipes after stderr (fd 3, 4, ...).
 */
export function startGroup(command, args, { env, logStream, extraFds = 0 } = {}) {
  const stdio = ['ignore', logStream ? 'pipe' : 'ignore', logStream ? 'pipe' : 'ignore'];
  for (let i = 0; i < extraFds; i++) stdio.push('pipe');
  const child = spawn(command, args, { env: env ?? process.env, stdio, detached: true });
  if (logStream) {
    child.stdout.pipe(logStream, { end: false });
    child.stderr.pipe(logStream, { end: false });
  }
  live.add(child);
  child.exited = once(child, 'exit').then(([code, signal]) => ({ code, signal }));
  child.exited.then(() => live.delete(child));
  child.on('error', () => {});
  return child;
}

/** Ends the whole process group of `child`: SIGTERM, then SIGKILL if it lingers. */
export async function stopGroup(child, graceMs = 3000) {
  if (!child || child.pid === undefined) return;
  killGroup(child.pid, 'SIGTERM');
  const deadline = Date.now() + graceMs;
  while (groupAlive(child.pid) && Date.now() < deadline) await sleep(50);
  if (groupAlive(child.pid)) killGroup(child.pid, 'SIGKILL');
  while (groupAlive(child.pid)) await sleep(20);
  live.delete(child);
}

/** Runs a short tool to completion; resolves with its stdout, rejects with stderr on failure. */
export function run(command, args, { env, timeoutMs = 20000 } = {}) {
  return new Promise((resolve, reject) => {
    execFile(command, args, { env: env ?? process.env, timeout: timeoutMs, maxBuffer: 64 << 20 },
      (error, stdout, stderr) => {
        if (error) {
          reject(new Error(`${command} ${args.join(' ')} failed: ${error.message}\n${stderr}`));
        } else {
          resolve(stdout);
        }
      });
  });
}

/**
 * Polls `probe` until it returns a value other than undefined/false, or throws after `timeoutMs`
 * with `what` and the last thing seen. Polling waits for a state, it does not guess a delay.
 */
export async function waitFor(what, probe, { timeoutMs: cap = 30000, intervalMs = 100 } = {}) {
  const timeoutMs = slack(cap);
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false) return value;
      last = value;
    } catch (error) {
      last = error.message;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; last seen: ${JSON.stringify(last)}`);
    }
    await sleep(intervalMs);
  }
}
