// Memory of a process tree that does not move with its neighbours.
//
// Summed PSS drops whenever another program maps the same library pages (another WebKitGTK program
// on the machine splits them with the tree), so it says as much about the neighbours as about the
// tree. Here every resident page of the tree is counted once, by its physical frame
// (/proc/PID/pagemap, which shows frame numbers only to root), and split only among the tree's
// own processes. Pages of the tree that are swapped out count once per process.
import { closeSync, openSync, readFileSync, readSync } from 'node:fs';

const PAGE = 4096;
const ENTRY = 8;
const PRESENT = 0x80000000; // bit 63, in the entry's upper word
const SWAPPED = 0x40000000; // bit 62
const PFN_HIGH_MASK = 0x7fffff; // bits 32..54 of the frame number

/** Address ranges of `pid` that hold resident or swapped pages, from smaps. */
function residentRanges(pid) {
  const ranges = [];
  let current;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const range = /^([0-9a-f]+)-([0-9a-f]+) /.exec(line);
    if (range) {
      current = { start: parseInt(range[1], 16), end: parseInt(range[2], 16), used: false };
      ranges.push(current);
      continue;
    }
    const kb = /^(Rss|Swap):\s+(\d+) kB/.exec(line);
    if (kb && current && Number(kb[2]) > 0) current.used = true;
  }
  return ranges.filter((r) => r.used);
}

/** The frames (and the count of swapped pages) of one process. */
function framesOf(pid) {
  const frames = [];
  let swapped = 0;
  const fd = openSync(`/proc/${pid}/pagemap`, 'r');
  try {
    for (const { start, end } of residentRanges(pid)) {
      const pages = (end - start) / PAGE;
      const buffer = Buffer.alloc(pages * ENTRY);
      const read = readSync(fd, buffer, 0, buffer.length, (start / PAGE) * ENTRY);
      for (let offset = 0; offset + ENTRY <= read; offset += ENTRY) {
        const high = buffer.readUInt32LE(offset + 4);
        if (high & PRESENT) {
          const frame = (high & PFN_HIGH_MASK) * 2 ** 32 + buffer.readUInt32LE(offset);
          if (frame === 0) throw new Error('pagemap shows no frame numbers: run as root');
          frames.push(frame);
        } else if (high & SWAPPED) {
          swapped += 1;
        }
      }
    }
  } finally {
    closeSync(fd);
  }
  return { frames, swapped };
}

function rollup(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);
  return { rssKb: kb('Rss'), pssKb: kb('Pss') };
}

function commOf(pid) {
  return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
}

/**
 * Memory of the processes `pids` (a tree). Returns { uniqueKb, pssKb, rssKb, processes: [{pid,
 * name, shareKb, pssKb, rssKb}] }: `uniqueKb` counts each resident frame once; a process's
 * `shareKb` is its frames, each divided by the number of the tree's processes that map it.
 */
export function treeMemory(pids) {
  const seen = [];
  for (const pid of pids) {
    try {
      seen.push({ pid, name: commOf(pid), ...rollup(pid), ...framesOf(pid) });
    } catch (error) {
      if (error.message.includes('root')) throw error;
      // ended meanwhile
    }
  }
  const users = new Map(); // frame -> number of the tree's processes that map it
  for (const process of seen) {
    for (const frame of new Set(process.frames)) users.set(frame, (users.get(frame) ?? 0) + 1);
  }
  const processes = seen.map(({ pid, name, rssKb, pssKb, frames, swapped }) => {
    let share = 0;
    for (const frame of new Set(frames)) share += 1 / users.get(frame);
    return { pid, name, rssKb, pssKb, shareKb: ((share + swapped) * PAGE) / 1024 };
  });
  const swappedPages = seen.reduce((sum, p) => sum + p.swapped, 0);
  return {
    uniqueKb: ((users.size + swappedPages) * PAGE) / 1024,
    pssKb: processes.reduce((sum, p) => sum + p.pssKb, 0),
    rssKb: processes.reduce((sum, p) => sum + p.rssKb, 0),
    processes,
  };
}
