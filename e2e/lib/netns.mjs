// A private network namespace whose only link is its own loopback, with no default route: the
// web view counts itself offline there (no route to anywhere) while a service on loopback still
// answers. A test file runs itself again inside one (its own Xvfb, devservice, driver and host
// start in there too, so nothing collides with the namespace outside).
import { createWriteStream, readFileSync } from 'node:fs';
import { startGroup, stopGroup, slack } from './processes.mjs';

/** Set in the environment of the run inside the namespace. */
export const INSIDE_VARIABLE = 'KESTROVA_E2E_NO_DEFAULT_ROUTE';
export const insideNamespace = () => process.env[INSIDE_VARIABLE] === '1';

/**
 * Runs `node --test <file>` in a new network namespace with loopback up and no default route.
 * Resolves with { code, signal, output, passed, failed } once it ends (the counts from the inner
 * runner's summary, undefined without one); a run past `timeoutMs` is ended.
 * Root makes the namespace directly; anyone else through a user namespace mapped to root.
 */
export async function runTestFileWithoutDefaultRoute(file, { logPath, timeoutMs = 240000 }) {
  const unshare = ['--net', ...(process.getuid() === 0 ? [] : ['--map-root-user'])];
  const script = 'ip link set lo up && exec "$@"';
  const logStream = createWriteStream(logPath, { flags: 'w' });
  const env = { ...process.env, [INSIDE_VARIABLE]: '1' };
  // Set by an outer test runner, it would make the inner one skip the file.
  delete env.NODE_TEST_CONTEXT;
  const child = startGroup('unshare', [...unshare, '--', 'sh', '-c', script, 'sh',
    process.execPath, '--test', '--test-reporter=spec', file], { env, logStream });
  // 'close' comes after the output has been read to its end.
  const closed = new Promise((resolve) => child.once('close', resolve));
  const timer = setTimeout(() => void stopGroup(child), slack(timeoutMs));
  try {
    const { code, signal } = await child.exited;
    await closed;
    await new Promise((resolve) => logStream.end(resolve));
    const output = readFileSync(logPath, 'utf8');
    const count = (name) => {
      const match = new RegExp(`^ℹ ${name} (\\d+)$`, 'm').exec(output);
      return match ? Number(match[1]) : undefined;
    };
    return { code, signal, output, passed: count('pass'), failed: count('fail') };
  } finally {
    clearTimeout(timer);
  }
}
