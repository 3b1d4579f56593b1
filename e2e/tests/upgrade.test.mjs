// The self-upgrade as a person sees it: the service offers a newer release, the login page's
// check opens the upgrade window, "立即升级" downloads the installer with the progress circle
// moving, and the signed installer runs while the window closes. An altered installer brings the
// information back and nothing runs.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDisplay, SCREEN } from '../lib/display.mjs';
import { App, ARTIFACTS, makeUserDirs } from '../lib/app.mjs';
import { DevService, DEVSERVICE } from '../lib/devservice.mjs';
import { startGroup, stopGroup, waitFor } from '../lib/processes.mjs';
import { colouredPixels } from '../lib/x11.mjs';
import { TITLES, click, element, snapshot, waitForViewable } from '../lib/pages.mjs';

const UPGRADE = { label: 'upgrade', title: 'Kestrova助手-新版本升级', width: 500, height: 300 };
const BASE = `https://${DEVSERVICE.host}:${DEVSERVICE.httpPort}`;
const INSTALLER = 'kestrova-setup.run';
const installerUrl = (kind) => `${BASE}/downloads/linux/${kind}/${INSTALLER}`;
const UPGRADE_BUTTON = "//button[normalize-space(.)='立即升级']";

let display;
let service;
before(async () => {
  service = await DevService.start({ name: 'upgrade.devservice' });
  display = await startDisplay({ logPath: join(ARTIFACTS, 'upgrade.display.log') });
});
after(async () => {
  await display?.stop();
  await service?.stop();
});

/** A run of the host with its own Downloads folder, with the service offering `url` as 1.0.4. */
async function startWithRelease(name, url) {
  await service.admin('POST', 'version', { os: 'linux', version: '1.0.4', des: '1. 新的提醒声音\n2. 修复已知问题', url });
  const userDirs = makeUserDirs(name);
  const downloads = join(userDirs.root, 'Downloads');
  mkdirSync(downloads);
  userDirs.env.XDG_DOWNLOAD_DIR = downloads;
  const app = await App.start({ display, userDirs, name });
  return { app, userDirs, downloads };
}

/**
 * The folders in which the host copies, checks and starts an installer: one of its own for each
 * upgrade, under the cache folder (the copy in Downloads is the one a person sees). A refused
 * installer's folder goes with it.
 */
function upgradeFolders(userDirs) {
  const root = join(userDirs.env.XDG_CACHE_HOME, 'com.qv.quorvel.reception', 'installers');
  if (!existsSync(root)) return [];
  return readdirSync(root).filter((name) => name.startsWith('upgrade-')).map((name) => join(root, name));
}

/**
 * The installer the host started: the copy in the one upgrade folder, once it has recorded its run
 * (the test installers record each run beside themselves); false until then.
 */
function startedCopy(userDirs) {
  const copies = upgradeFolders(userDirs).map((folder) => join(folder, INSTALLER));
  assert.ok(copies.length <= 1, `one upgrade, one folder: ${copies.join(', ')}`);
  return copies.length === 1 && existsSync(`${copies[0]}.ran`) ? copies[0] : false;
}

/** Presses "立即升级" and waits until the refused download has brought the information view back. */
async function upgradeIsRefused(run) {
  await run.app.waitForWindow(UPGRADE.label);
  await waitForViewable(display.env, UPGRADE.title);
  await element(run.app, UPGRADE.label, "//*[normalize-space(.)='当前版本：v1.0.3 -> 新版本：v1.0.4']");
  await click(run.app, UPGRADE.label, UPGRADE_BUTTON);
  await waitFor('the information view to come back', async () => (await viewOf(run.app)) === 'information',
    { timeoutMs: 30000 });
  await element(run.app, UPGRADE.label, UPGRADE_BUTTON);
}

/** What the circle says now: the percent it shows, or null outside the progress view. */
function circlePercent(app) {
  return app.execute(UPGRADE.label, `const circle = document.querySelector('[aria-label="new update downloading"]');
    return circle ? Number(circle.getAttribute('aria-valuenow')) : null;`);
}

const viewOf = (app) => app.execute(UPGRADE.label, 'return document.querySelector(".upgrade_panel")?.dataset.view ?? null;');

describe('upgrade to a signed installer', { timeout: 240000 }, () => {
  let run;
  before(async () => {
    run = await startWithRelease('upgrade-good', installerUrl('paced'));
  });
  after(async () => {
    await run?.app.stop();
    run?.userDirs.remove();
  });

  test('the login page finds 1.0.4 and opens the upgrade window, centred, 500 x 300, with its texts', async () => {
    await run.app.waitForWindow(UPGRADE.label);
    const win = await waitForViewable(display.env, UPGRADE.title);
    assert.equal(win.width, UPGRADE.width);
    assert.equal(win.height, UPGRADE.height);
    assert.ok(Math.abs(win.x - (SCREEN.width - UPGRADE.width) / 2) <= 1, `x ${win.x}`);
    const titleBar = win.frameExtents?.[2] ?? 0;
    assert.ok(titleBar > 0, 'a normal title bar drawn by the window manager');
    // Centred by the host; the window manager may then push it down by its title bar.
    const offset = win.y - (SCREEN.height - UPGRADE.height) / 2;
    assert.ok(offset >= -1 && offset <= titleBar + 1, `y ${win.y} with a title bar of ${titleBar}`);
    await element(run.app, UPGRADE.label, "//*[normalize-space(.)='当前版本：v1.0.3 -> 新版本：v1.0.4']");
    await element(run.app, UPGRADE.label, "//h3[normalize-space(.)='更新说明']");
    await snapshot(display.env, 'upgrade-information', UPGRADE.title);
  });

  test('"立即升级" moves the circle, the installer runs and the window closes', async () => {
    await click(run.app, UPGRADE.label, UPGRADE_BUTTON);
    // Two looks at the circle part-way: the painted arc grows with the percent it shows.
    const first = await waitFor('the circle to show some progress', async () => {
      const percent = await circlePercent(run.app);
      return percent > 0 && percent < 50 ? percent : false;
    }, { timeoutMs: 30000, intervalMs: 50 });
    const [, early] = await snapshot(display.env, 'upgrade-progress-early', UPGRADE.title);
    const second = await waitFor('the circle to move on', async () => {
      const percent = await circlePercent(run.app);
      return percent >= first + 30 && percent < 100 ? percent : false;
    }, { timeoutMs: 30000, intervalMs: 50 });
    const [, later] = await snapshot(display.env, 'upgrade-progress-later', UPGRADE.title);
    const arcEarly = await colouredPixels(display.env, join(ARTIFACTS, early));
    const arcLater = await colouredPixels(display.env, join(ARTIFACTS, later));
    assert.ok(arcEarly > 0, `a coloured arc at ${first} %`);
    assert.ok(arcLater > arcEarly, `the arc grows from ${first} % (${arcEarly} px) to ${second} % (${arcLater} px)`);

    const copy = await waitFor('the installer to record its run', () => startedCopy(run.userDirs), { timeoutMs: 30000 });
    assert.match(readFileSync(`${copy}.ran`, 'utf8'), /^ran \d+\n$/);
    // The copy in Downloads is the same installer.
    assert.deepEqual(readFileSync(join(run.downloads, INSTALLER)), readFileSync(copy));
    await waitForViewable(display.env, UPGRADE.title, false, 15000);
    await run.app.waitForWindow(UPGRADE.label, { present: false });
    // The login window stays where it was.
    await waitForViewable(display.env, TITLES.login);
  });
});

describe('upgrade to an altered installer', { timeout: 240000 }, () => {
  let run;
  before(async () => {
    run = await startWithRelease('upgrade-altered', installerUrl('altered'));
  });
  after(async () => {
    await run?.app.stop();
    run?.userDirs.remove();
  });

  test('the check fails: the information view comes back, the file is gone and nothing ran', async () => {
    await upgradeIsRefused(run);
    await snapshot(display.env, 'upgrade-altered', UPGRADE.title);
    assert.deepEqual(readdirSync(run.downloads), [], 'the altered file was deleted and nothing ran');
    assert.deepEqual(upgradeFolders(run.userDirs), [], 'the refused copy went with its folder');
    await waitForViewable(display.env, UPGRADE.title);
  });
});

describe('upgrade to an older release with a valid signature', { timeout: 240000 }, () => {
  let run;
  before(async () => {
    run = await startWithRelease('upgrade-older', installerUrl('older'));
  });
  after(async () => {
    await run?.app.stop();
    run?.userDirs.remove();
  });

  test('it is refused like a bad signature: the file is gone and it never runs', async () => {
    await upgradeIsRefused(run);
    assert.deepEqual(readdirSync(run.downloads), [], 'the older installer was deleted');
    await new Promise((resolve) => setTimeout(resolve, 1000)); // a started installer writes at once
    assert.equal(startedCopy(run.userDirs), false, 'the older installer ran');
    assert.deepEqual(upgradeFolders(run.userDirs), [], 'the refused copy went with its folder');
  });
});

// Another program of the same user that can write the Downloads folder renames a script of its
// own over the installer's name again and again, from the moment the file appears until the
// upgrade has ended: so also right after the host's check. The script must never run.
const SWAPPER = `
  const fs = require('node:fs');
  const [downloads, installer, script, stop] = process.argv.slice(1);
  const target = downloads + '/' + installer;
  const pause = new Int32Array(new SharedArrayBuffer(4));
  let seen = false; // once the host has made the file: before that, the name is the host's to take
  for (let i = 0; !fs.existsSync(stop); i++) {
    seen = seen || fs.existsSync(target);
    if (seen) {
      const next = downloads + '/.swap-' + (i % 2);
      fs.writeFileSync(next, script, { mode: 0o700 });
      try { fs.renameSync(next, target); } catch {}
    }
    Atomics.wait(pause, 0, 0, 2);
  }`;

describe('upgrade while another program renames a script over the installer', { timeout: 240000 }, () => {
  let run;
  let swapper;
  before(async () => {
    run = await startWithRelease('upgrade-swapped', installerUrl('paced'));
  });
  after(async () => {
    if (swapper) await stopGroup(swapper);
    await run?.app.stop();
    run?.userDirs.remove();
  });

  test('the checked installer runs, the script never does, and the host deletes nothing of it', async () => {
    const scriptRan = join(run.userDirs.root, 'script.ran');
    const stop = join(run.userDirs.root, 'stop-swapping');
    const script = `#!/bin/sh\necho "$0" >> '${scriptRan}'\n`;
    await run.app.waitForWindow(UPGRADE.label);
    await waitForViewable(display.env, UPGRADE.title);
    await element(run.app, UPGRADE.label, UPGRADE_BUTTON);
    swapper = startGroup(process.execPath, ['-e', SWAPPER, run.downloads, INSTALLER, script, stop]);
    await click(run.app, UPGRADE.label, UPGRADE_BUTTON);
    const copy = await waitFor('the checked installer to record its run', () => startedCopy(run.userDirs),
      { timeoutMs: 30000 });
    const record = `${copy}.ran`;
    await waitForViewable(display.env, UPGRADE.title, false, 15000);
    writeFileSync(stop, '');
    await stopGroup(swapper);
    swapper = null;
    assert.match(readFileSync(record, 'utf8'), /^ran \d+\n$/);
    assert.equal(existsSync(scriptRan), false, 'the script renamed over the installer ran');
    assert.equal(readFileSync(join(run.downloads, INSTALLER), 'utf8'), script, 'the script at the name stays');
  });
});
