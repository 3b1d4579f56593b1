#!/usr/bin/env node
// Embeds a directory of web assets into the host as a C++ source file.
//
//   node gen_asset_table.mjs --input DIR --output OUTDIR --gperf /usr/bin/gperf [--name NAME]
//
// Every regular file under DIR becomes one entry whose key is "/" + its relative path ("/"
// separators) and whose value is the file Brotli-compressed at quality 11. The lookup is a gperf
// perfect hash (length check + memcmp, so keys are matched exactly and binary-safe). The result,
// OUTDIR/asset_table.cpp, implements app/embedded_assets.h; with --name NAME the two functions are
// find_NAME_asset / NAME_assets instead, for test fixture tables. The output depends only on the
// input files: entries are sorted by key bytes and nothing time- or path-dependent is written.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

function fail(message) {
  process.stderr.write(`gen_asset_table: ${message}\n`);
  process.exit(1);
}

function parse_args(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (!['--input', '--output', '--gperf', '--name'].includes(flag) || value === undefined) {
      fail(`usage: gen_asset_table.mjs --input DIR --output OUTDIR --gperf GPERF [--name NAME] (bad argument "${flag}")`);
    }
    args[flag.slice(2)] = value;
  }
  for (const required of ['input', 'output', 'gperf']) {
    if (!args[required]) fail(`missing --${required}`);
  }
  if (args.name !== undefined && !/^[A-Za-z_][A-Za-z0-9_]*$/.test(args.name)) {
    fail(`--name must be a C++ identifier, got "${args.name}"`);
  }
  return args;
}

// Relative paths (as Buffers of their UTF-8 bytes) of every regular file under `root`.
function list_files(root) {
  const found = [];
  const walk = (dir, prefix) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      const rel = `${prefix}/${entry.name}`;
      const stat = fs.statSync(full); // follows symbolic links
      if (stat.isDirectory()) walk(full, rel);
      else if (stat.isFile()) found.push({ key: Buffer.from(rel, 'utf8'), full });
    }
  };
  walk(root, '');
  found.sort((a, b) => Buffer.compare(a.key, b.key));
  return found;
}

// Bytes as the body of a C string literal: printable ASCII as is, everything else as three-digit
// octal escapes (a fixed width, so a following digit can never extend an escape).
function c_escape(bytes) {
  let out = '';
  for (const byte of bytes) {
    if (byte >= 0x20 && byte < 0x7f && byte !== 0x22 && byte !== 0x5c && byte !== 0x3f) {
      out += String.fromCharCode(byte);
    } else {
      out += `\\${byte.toString(8).padStart(3, '0')}`;
    }
  }
  return out;
}

// A long literal split over lines of adjacent string literals.
function c_literal_lines(bytes, indent) {
  const escaped = c_escape(bytes);
  const lines = [];
  const width = 96;
  let start = 0;
  while (start < escaped.length) {
    let end = Math.min(start + width, escaped.length);
    // Never cut inside an escape: move the cut back to the backslash that starts it.
    const backslash = escaped.lastIndexOf('\\', end - 1);
    if (backslash >= start && backslash + 4 > end && backslash > start) end = backslash;
    lines.push(`${indent}"${escaped.slice(start, end)}"`);
    start = end;
  }
  if (lines.length === 0) lines.push(`${indent}""`);
  return lines.join('\n');
}

function run_gperf(gperf, entries, prefix) {
  const keywords = entries.map((entry, index) => `"${c_escape(entry.key)}", ${index}`).join('\n');
  const input = [
    '%language=ANSI-C',
    '%compare-lengths',
    '%readonly-tables',
    '%global-table',
    '%struct-type',
    '%null-strings',
    `%define hash-function-name ${prefix}_hash`,
    `%define lookup-function-name ${prefix}_lookup`,
    '%define slot-name path',
    '%define initializer-suffix ,0',
    `struct ${prefix}_slot { const char* path; unsigned index; };`,
    '%%',
    keywords,
    '%%',
    '',
  ].join('\n');
  // Input on stdin and no file names on the command line keep the output free of temp paths.
  const result = spawnSync(gperf, ['-m', '20'], { input, encoding: 'latin1', maxBuffer: 1 << 30 });
  if (result.error) fail(`cannot run ${gperf}: ${result.error.message}`);
  if (result.status !== 0) fail(`gperf failed (${result.status}): ${result.stderr}`);
  return result.stdout
    .split('\n')
    .filter((line) => !line.startsWith('/* Command-line:'))
    .join('\n')
    .replace(/\bregister /g, ''); // not C++17
}

function main() {
  const args = parse_args(process.argv.slice(2));
  const input_dir = path.resolve(args.input);
  if (!fs.existsSync(input_dir) || !fs.statSync(input_dir).isDirectory()) {
    fail(`input directory "${args.input}" does not exist`);
  }
  const find_name = args.name ? `find_${args.name}_asset` : 'find_embedded_asset';
  const list_name = args.name ? `${args.name}_assets` : 'embedded_assets';
  const prefix = args.name ? `${args.name}_table` : 'asset_table';

  const entries = list_files(input_dir).map(({ key, full }) => ({
    key,
    stored: zlib.brotliCompressSync(fs.readFileSync(full), {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: fs.statSync(full).size,
      },
    }),
  }));

  const out = [];
  out.push('// Generated by host/tools/gen_asset_table.mjs. Do not edit.');
  out.push('#include <string.h>');
  out.push('');
  out.push('#include <cstddef>');
  out.push('#include <cstdint>');
  out.push('#include <optional>');
  out.push('#include <span>');
  out.push('#include <string_view>');
  out.push('');
  out.push('#include "app/embedded_assets.h"');
  out.push('');
  out.push('namespace kestrova {');
  out.push('namespace {');
  out.push('');
  entries.forEach((entry, index) => {
    out.push(`// "${c_escape(entry.key)}"`);
    out.push(`constexpr unsigned char stored_${index}[${entry.stored.length + 1}] =`);
    out.push(`${c_literal_lines(entry.stored, '    ')};`);
  });
  out.push('');
  if (entries.length > 0) {
    out.push(run_gperf(args.gperf, entries, prefix));
    out.push('');
    out.push(`constexpr EmbeddedAsset ${prefix}_entries[] = {`);
    entries.forEach((entry, index) => {
      out.push(
        `    {std::string_view{"${c_escape(entry.key)}", ${entry.key.length}}, ` +
          `std::span<const std::uint8_t>{stored_${index}, ${entry.stored.length}}},`,
      );
    });
    out.push('};');
  }
  out.push('');
  out.push('}  // namespace');
  out.push('');
  out.push(`std::optional<std::span<const std::uint8_t>> ${find_name}(std::string_view path) {`);
  if (entries.length > 0) {
    out.push(`  const ${prefix}_slot* slot = ${prefix}_lookup(path.data(), path.size());`);
    out.push('  if (slot == nullptr) return std::nullopt;');
    out.push(`  return ${prefix}_entries[slot->index].stored;`);
  } else {
    out.push('  (void)path;');
    out.push('  return std::nullopt;');
  }
  out.push('}');
  out.push('');
  out.push(`std::span<const EmbeddedAsset> ${list_name}() {`);
  out.push(entries.length > 0 ? `  return ${prefix}_entries;` : '  return {};');
  out.push('}');
  out.push('');
  out.push('}  // namespace kestrova');
  out.push('');

  fs.mkdirSync(args.output, { recursive: true });
  const target = path.join(args.output, 'asset_table.cpp');
  const temp = `${target}.tmp-${process.pid}`;
  fs.writeFileSync(temp, out.join('\n'), 'utf8');
  fs.renameSync(temp, target);
}

main();
