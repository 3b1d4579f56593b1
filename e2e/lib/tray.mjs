// A system-tray host in the test display (trayer, from Debian), so that the host's tray icon has
// somewhere to live and can be clicked like on a desktop. Xvfb and openbox have no tray of their own.
import { startGroup, stopGroup, run, waitFor } from './processes.mjs';

const MANAGER_SELECTION = '_NET_SYSTEM_TRAY_S0';

function parseGeometry(text) {
  const number = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(text)?.[1]);
  return {
    x: number('Absolute upper-left X'),
    y: number('Absolute upper-left Y'),
    width: number('Width'),
    height: number('Height'),
  };
}

/**
 * Starts trayer at the bottom right of the display, without reserving screen space, and waits
 * until it owns the tray manager selection. Start it before the host, so the host's icon docks
 * at once. Returns { icons(), clickIcon(button), stop() }.
 */
export async function startTrayHost(display, { logStream } = {}) {
  const child = startGroup('trayer', ['--edge', 'bottom', '--align', 'right', '--widthtype', 'request',
    '--height', '32', '--SetDockType', 'true', '--SetPartialStrut', 'false', '--expand', 'true'],
  { env: display.env, logStream });
  const stop = () => stopGroup(child);
  try {
    await waitFor(`trayer to own ${MANAGER_SELECTION}`, async () => {
      if (child.exitCode !== null) throw new Error('trayer ended');
      const ids = (await run('xdotool', ['search', '--classname', '^trayer$'], { env: display.env }))
        .split('\n').filter(Boolean);
      return ids.length > 0 ? ids : false;
    }, { timeoutMs: 15000 });
  } catch (error) {
    await stop();
    throw error;
  }

  /**
   * The icons docked in the tray: mapped windows below trayer's panel that belong to another
   * program (they carry its WM_CLASS), with their X geometry and class.
   */
  async function icons() {
    const panels = (await run('xdotool', ['search', '--class', '^trayer$'], { env: display.env }))
      .split('\n').filter(Boolean);
    const found = new Map();
    for (const panel of panels) {
      const tree = await run('xwininfo', ['-id', panel, '-tree'], { env: display.env });
      for (const match of tree.matchAll(/^\s+(0x[0-9a-f]+) .*?: \("([^"]*)" "([^"]*)"\)/gm)) {
        const [, id, instance, className] = match;
        if (/^(trayer|panel)$/i.test(instance) || found.has(id)) continue;
        const info = await run('xwininfo', ['-id', id], { env: display.env });
        if (!/Map State: IsViewable/.test(info)) continue;
        found.set(id, { id, instance, className, ...parseGeometry(info) });
      }
    }
    return [...found.values()];
  }

  /** Clicks the middle of the docked icon with `button` (1 left, 3 right) through the X server. */
  async function clickIcon(icon, button = 1) {
    const x = icon.x + Math.floor(icon.width / 2);
    const y = icon.y + Math.floor(icon.height / 2);
    await run('xdotool', ['mousemove', '--sync', String(x), String(y), 'click', String(button)], { env: display.env });
  }

  return { icons, clickIcon, stop };
}
