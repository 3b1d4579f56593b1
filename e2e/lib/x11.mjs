// What the X server and the window manager say about a window: a second opinion beside the
// host's own answers.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { run } from './processes.mjs';

function escapeRegex(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function parseWindowInfo(text) {
  const number = (label) => {
    const match = new RegExp(`${escapeRegex(label)}:\\s+(-?\\d+)`).exec(text);
    return match ? Number(match[1]) : undefined;
  };
  const mapState = /Map State:\s+(\w+)/.exec(text)?.[1];
  return {
    x: number('Absolute upper-left X'),
    y: number('Absolute upper-left Y'),
    width: number('Width'),
    height: number('Height'),
    depth: number('Depth'),
    mapState,
    viewable: mapState === 'IsViewable',
  };
}

function parseCardinals(text, property) {
  const match = new RegExp(`^${property}\\(CARDINAL\\) = (.*)$`, 'm').exec(text);
  return match ? match[1].split(',').map((value) => Number(value.trim())) : undefined;
}

function parseAtoms(text, property) {
  const match = new RegExp(`^${property}\\(ATOM\\) = (.*)$`, 'm').exec(text);
  return match ? match[1].split(',').map((value) => value.trim()).filter(Boolean) : [];
}

/**
 * Every top-level X window whose title is exactly `title`, mapped or not, with its geometry,
 * the frame the window manager draws around it (_NET_FRAME_EXTENTS: left, right, top, bottom),
 * its window-manager state atoms and the sizes of the icons it offers (_NET_WM_ICON).
 */
export async function windowsByTitle(env, title) {
  let ids;
  try {
    ids = (await run('xdotool', ['search', '--name', `^${escapeRegex(title)}$`], { env }))
      .split('\n').filter(Boolean);
  } catch {
    ids = []; // xdotool exits 1 when nothing matches
  }
  const windows = [];
  for (const id of ids) {
    const info = parseWindowInfo(await run('xwininfo', ['-id', id], { env }));
    const props = await run('xprop', ['-id', id, '_NET_FRAME_EXTENTS', '_NET_WM_STATE', '_NET_WM_ICON'], { env });
    windows.push({
      id,
      ...info,
      frameExtents: parseCardinals(props, '_NET_FRAME_EXTENTS'),
      state: parseAtoms(props, '_NET_WM_STATE'),
      iconSizes: [...props.matchAll(/Icon \((\d+) x (\d+)\):/g)].map((m) => `${m[1]}x${m[2]}`),
    });
  }
  return windows;
}

/** Windows the window manager lists as managed (mapped) clients: `wmctrl -l -G -p`. */
export async function managedWindows(env) {
  const text = await run('wmctrl', ['-l', '-G', '-p'], { env });
  return text.split('\n').filter(Boolean).map((line) => {
    const [id, desktop, pid, x, y, width, height, _host, ...title] = line.trim().split(/\s+/);
    return { id, desktop: Number(desktop), pid: Number(pid), x: Number(x), y: Number(y),
      width: Number(width), height: Number(height), title: title.join(' ') };
  });
}

/**
 * The top-level windows the X server shows: the root window's children that are viewable, with
 * their geometry, whatever their title and whether a window manager framed them or not.
 */
export async function viewableTopLevels(env) {
  const text = await run('xwininfo', ['-root', '-children'], { env });
  const ids = [...text.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((match) => match[1]);
  const shown = [];
  for (const id of ids) {
    let info;
    try {
      info = parseWindowInfo(await run('xwininfo', ['-id', id], { env }));
    } catch {
      continue; // gone since the list was read
    }
    if (info.viewable) shown.push({ id, ...info });
  }
  return shown;
}

/** Saves the whole screen, or the rectangle `crop` of it, as a PNG under `dir`. */
export async function screenshot(env, dir, fileName, crop) {
  const path = join(dir, fileName);
  const args = ['-window', 'root'];
  if (crop) args.push('-crop', `${crop.width}x${crop.height}+${crop.x}+${crop.y}`, '+repage');
  args.push(path);
  await run('import', args, { env });
  return path;
}

/**
 * How many pixels of the PNG at `path` carry colour (chroma, the spread between their strongest and
 * weakest channel, above 15 %): white, black and greys count for nothing, so this measures painted
 * colour such as a progress arc. Chroma rather than HSL saturation, because an arc blending from
 * purple to green passes through dull blues that saturation would miss.
 */
export async function colouredPixels(env, path) {
  const text = await run('convert', [path, '-colorspace', 'HCL', '-channel', 'G', '-separate', '+channel',
    '-threshold', '15%', '-format', '%[fx:mean*w*h]', 'info:'], { env });
  return Math.round(Number(text.trim()));
}

/** The colour of pixel (x, y) of a PNG, as [r, g, b] (ImageMagick's `convert`). */
export async function pixelAt(file, x, y) {
  const text = await run('convert', [file, '-format', `%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]`,
    '-crop', `1x1+${Math.round(x)}+${Math.round(y)}`, '+repage', 'info:-']);
  return text.trim().split(',').map(Number);
}

/**
 * The pixels of a PNG file as ImageMagick decodes them: { width, height, rgb(x, y) -> [r, g, b] }.
 * The file's alpha, if any, is flattened away: screenshots of the root window are opaque.
 */
export async function readPixels(env, path) {
  const header = readFileSync(path);
  const width = header.readUInt32BE(16);
  const height = header.readUInt32BE(20);
  const data = await new Promise((resolve, reject) => {
    execFile('convert', [path, '-depth', '8', 'rgb:-'], { env, encoding: 'buffer', maxBuffer: 64 << 20 },
      (error, stdout, stderr) => (error ? reject(new Error(`convert ${path}: ${error.message}\n${stderr}`)) : resolve(stdout)));
  });
  if (data.length !== width * height * 3) throw new Error(`convert ${path}: ${data.length} bytes for ${width}x${height}`);
  const rgb = (x, y) => {
    const at = (y * width + x) * 3;
    return [data[at], data[at + 1], data[at + 2]];
  };
  return { width, height, rgb };
}
