#!/usr/bin/env node
// Turns the window and tray icons into raw RGBA pixel arrays compiled into the host.
//
//   node gen_icons.mjs --input host/icons --output OUT/icon_pixels.cpp
//
// Only 8-bit RGBA, non-interlaced PNGs are accepted (what the icon sources are); anything else
// stops the build with a message naming the file, so a re-exported icon cannot slip in garbled.
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

// Which source file becomes which function, and the size the host expects of it.
const ICONS = [
  { file: '32x32.png', fn: 'default_window_icon_rgba', width: 32, height: 32 },
  { file: 'Square44x44Logo.png', fn: 'tray_icon_rgba', width: 44, height: 44 },
];

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

class PngError extends Error {}

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function readChunks(data) {
  if (data.length < 8 || !data.subarray(0, 8).equals(PNG_SIGNATURE)) throw new PngError('not a PNG file');
  const chunks = [];
  let pos = 8;
  while (pos < data.length) {
    if (pos + 12 > data.length) throw new PngError('truncated chunk header');
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const end = pos + 12 + length;
    if (end > data.length) throw new PngError(`truncated ${type} chunk`);
    const body = data.subarray(pos + 8, pos + 8 + length);
    const crc = data.readUInt32BE(pos + 8 + length);
    if (crc32(data.subarray(pos + 4, pos + 8 + length)) !== crc) throw new PngError(`bad CRC in ${type} chunk`);
    chunks.push({ type, body });
    pos = end;
    if (type === 'IEND') break;
  }
  return chunks;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Returns { width, height, pixels } with pixels as RGBA rows from the top.
export function decodePng(data) {
  const chunks = readChunks(data);
  if (chunks.length === 0 || chunks[0].type !== 'IHDR') throw new PngError('IHDR is not the first chunk');
  const ihdr = chunks[0].body;
  if (ihdr.length !== 13) throw new PngError('IHDR has the wrong length');
  const width = ihdr.readUInt32BE(0);
  const height = ihdr.readUInt32BE(4);
  const [bitDepth, colorType, compression, filterMethod, interlace] = ihdr.subarray(8, 13);
  if (width === 0 || height === 0) throw new PngError('empty image');
  if (bitDepth !== 8 || colorType !== 6) {
    throw new PngError(`only 8-bit RGBA is supported (bit depth ${bitDepth}, colour type ${colorType})`);
  }
  if (compression !== 0 || filterMethod !== 0) throw new PngError('unknown compression or filter method');
  if (interlace !== 0) throw new PngError('interlaced images are not supported');
  if (!chunks.some((c) => c.type === 'IEND')) throw new PngError('missing IEND chunk');

  const idat = Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.body));
  if (idat.length === 0) throw new PngError('no image data');
  let raw;
  try {
    raw = inflateSync(idat);
  } catch (e) {
    throw new PngError(`image data does not inflate: ${e.message}`);
  }

  const bpp = 4;
  const stride = width * bpp;
  if (raw.length !== height * (stride + 1)) {
    throw new PngError(`image data has ${raw.length} bytes, expected ${height * (stride + 1)}`);
  }
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = y * (stride + 1) + 1;
    const row = y * stride;
    const prev = row - stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[row + x - bpp] : 0;
      const b = y > 0 ? out[prev + x] : 0;
      const c = x >= bpp && y > 0 ? out[prev + x - bpp] : 0;
      let predictor;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) >> 1; break;
        case 4: predictor = paeth(a, b, c); break;
        default: throw new PngError(`unknown filter type ${filter} in row ${y}`);
      }
      out[row + x] = (raw[src + x] + predictor) & 0xff;
    }
  }
  return { width, height, pixels: out };
}

function cppArray(name, pixels) {
  const lines = [];
  for (let i = 0; i < pixels.length; i += 16) {
    lines.push('    ' + Array.from(pixels.subarray(i, i + 16), (b) => `0x${b.toString(16).padStart(2, '0')},`).join(' '));
  }
  return `constexpr std::array<std::uint8_t, ${pixels.length}> ${name} = {{\n${lines.join('\n')}\n}};\n`;
}

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i];
    const value = argv[i + 1];
    if (!['--input', '--output'].includes(key) || value === undefined) {
      throw new Error(`usage: gen_icons.mjs --input <icon folder> --output <file.cpp> (got ${argv.join(' ')})`);
    }
    args[key.slice(2)] = value;
  }
  if (!args.input || !args.output) throw new Error('usage: gen_icons.mjs --input <icon folder> --output <file.cpp>');
  return args;
}

function main() {
  const { input, output } = parseArgs(process.argv.slice(2));
  let body = '';
  let functions = '';
  for (const icon of ICONS) {
    const path = join(input, icon.file);
    let image;
    try {
      image = decodePng(readFileSync(path));
    } catch (e) {
      throw new Error(`${path}: ${e.message}`);
    }
    if (image.width !== icon.width || image.height !== icon.height) {
      throw new Error(`${path}: is ${image.width}x${image.height}, expected ${icon.width}x${icon.height}`);
    }
    const name = `${icon.fn}_data`;
    body += `// ${icon.file}, ${icon.width}x${icon.height}\n${cppArray(name, image.pixels)}\n`;
    functions += `std::span<const std::uint8_t> ${icon.fn}() { return ${name}; }\n`;
  }
  const cpp =
    '// Generated by host/tools/gen_icons.mjs from host/icons; do not edit.\n' +
    '#include "app/icons.h"\n\n#include <array>\n\nnamespace kestrova {\nnamespace {\n\n' +
    body +
    '}  // namespace\n\n' +
    functions +
    '\n}  // namespace kestrova\n';
  mkdirSync(dirname(output), { recursive: true });
  const tmp = `${output}.tmp`;
  writeFileSync(tmp, cpp);
  renameSync(tmp, output);
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  try {
    main();
  } catch (e) {
    console.error(`gen_icons: ${e.message}`);
    process.exit(1);
  }
}
