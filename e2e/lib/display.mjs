// A private X display for one test file: Xvfb at 1920x1080x24, openbox (keep-above, placement,
// close requests) and xcompmgr (transparent windows). Xvfb picks a free display number itself
// and reports it once it accepts connections (-displayfd), so two runs never collide.
import { createWriteStream } from 'node:fs';
import { startGroup, stopGroup, run, waitFor } from './processes.mjs';

export const SCREEN = { width: 1920, height: 1080 };

function readDisplayNumber(child) {
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (chunk) => {
      text += chunk.toString();
      const match = /^(\d+)\n/.exec(text);
      if (match) resolve(Number(match[1]));
    });
    child.exited.then(({ code, signal }) =>
      reject(new Error(`Xvfb ended before it was ready (code ${code}, signal ${signal})`)));
  });
}

/**
 * Starts the display session. Returns { display, env, stop() }; `env` is the process environment
 * with DISPLAY set. Logs of the three programs go to `logPath`.
 */
export async function startDisplay({ logPath } = {}) {
  const logStream = logPath ? createWriteStream(logPath, { flags: 'a' }) : undefined;
  const started = [];
  const stop = async () => {
    for (const child of started.reverse()) await stopGroup(child);
    logStream?.end();
  };
  try {
    const xvfb = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`,
      '-nolisten', 'tcp', '-noreset'], { logStream, extraFds: 1 });
    started.push(xvfb);
    const number = await Promise.race([
      readDisplayNumber(xvfb),
      new Promise((_, reject) => setTimeout(() => reject(new Error('Xvfb did not report a display in 20 s')), 20000)),
    ]);
    const display = `:${number}`;
    const env = { ...process.env, DISPLAY: display };
    delete env.WAYLAND_DISPLAY;

    const wm = startGroup('openbox', ['--sm-disable'], { env, logStream });
    started.push(wm);
    await waitFor('openbox to manage the screen', async () => {
      if (wm.exitCode !== null) throw new Error('openbox ended');
      await run('wmctrl', ['-m'], { env });
      return true;
    }, { timeoutMs: 20000 });

    const compositor = startGroup('xcompmgr', [], { env, logStream });
    started.push(compositor);
    // xcompmgr owns the compositing-manager selection through a window named after itself.
    await waitFor('xcompmgr to take over compositing', async () => {
      if (compositor.exitCode !== null) throw new Error('xcompmgr ended');
      return (await run('xwininfo', ['-root', '-tree'], { env })).includes('"xcompmgr"');
    }, { timeoutMs: 20000 });

    return { display, env, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
