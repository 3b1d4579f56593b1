// Small real media files made at start: complaint recordings (WAV tones) and unit welcome
// pictures (PNG), so that pages that play or show them get genuine files.
import zlib from 'node:zlib';

// 16-bit mono PCM WAV with a short fade at both ends so the tone does not click.
export function wav_tone({ frequency = 440, seconds = 1, sample_rate = 8000, volume = 0.4 } = {}) {
  const samples = Math.round(seconds * sample_rate);
  const data_size = samples * 2;
  const buf = Buffer.alloc(44 + data_size);
  buf.write('RIFF', 0, 'ascii');
  buf.writeUInt32LE(36 + data_size, 4);
  buf.write('WAVE', 8, 'ascii');
  buf.write('fmt ', 12, 'ascii');
  buf.writeUInt32LE(16, 16); // size of the fmt chunk
  buf.writeUInt16LE(1, 20); // PCM
  buf.writeUInt16LE(1, 22); // mono
  buf.writeUInt32LE(sample_rate, 24);
  buf.writeUInt32LE(sample_rate * 2, 28); // byte rate
  buf.writeUInt16LE(2, 32); // block align
  buf.writeUInt16LE(16, 34); // bits per sample
  buf.write('data', 36, 'ascii');
  buf.writeUInt32LE(data_size, 40);
  const fade = Math.min(Math.round(sample_rate * 0.02), Math.floor(samples / 2));
  for (let i = 0; i < samples; i++) {
    let env = 1;
    if (i < fade) env = i / fade;
    else if (i >= samples - fade) env = (samples - 1 - i) / fade;
    const v = Math.sin((2 * Math.PI * frequency * i) / sample_rate) * volume * env;
    buf.writeInt16LE(Math.round(v * 32767), 44 + i * 2);
  }
  return buf;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function png_chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

// An RGB picture with a vertical gradient from `top` to `bottom` and a lighter band in the middle.
export function png_picture({ width = 320, height = 180, top = [0, 135, 252], bottom = [2, 168, 112] } = {}) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    const t = height > 1 ? y / (height - 1) : 0;
    const band = Math.abs(y - height / 2) < height / 10 ? 60 : 0;
    const row = y * (width * 3 + 1);
    raw[row] = 0; // filter: none
    for (let x = 0; x < width; x++) {
      for (let c = 0; c < 3; c++) {
        const v = Math.round(top[c] + (bottom[c] - top[c]) * t) + band;
        raw[row + 1 + x * 3 + c] = Math.min(255, v);
      }
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // colour type: RGB
  ihdr[10] = 0;
  ihdr[11] = 0;
  ihdr[12] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    png_chunk('IHDR', ihdr),
    png_chunk('IDAT', zlib.deflateSync(raw)),
    png_chunk('IEND', Buffer.alloc(0)),
  ]);
}

// A file of `size` bytes in the MP4 container's form: an "ftyp" box (brand isom) and one "mdat"
// box of a repeating pattern. It is served and typed as a video, but holds no track: there is no
// encoder here to make a playable one.
export function mp4_stand_in(size) {
  const ftyp = Buffer.alloc(24);
  ftyp.writeUInt32BE(24, 0);
  ftyp.write('ftypisom', 4, 'ascii');
  ftyp.writeUInt32BE(0x200, 12);
  ftyp.write('isomiso2', 16, 'ascii');
  const mdat = Buffer.alloc(Math.max(8, size - ftyp.length));
  mdat.writeUInt32BE(mdat.length, 0);
  mdat.write('mdat', 4, 'ascii');
  for (let i = 8; i < mdat.length; i++) mdat[i] = (i * 31 + (i >>> 8)) & 0xff;
  return Buffer.concat([ftyp, mdat]);
}
