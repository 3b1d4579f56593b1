// The host's process tree as the working-day benchmark samples it: which process is which (the
// host, WebKit's network process, the web process of each window) and, per sample, the memory of
// each (lib/tree_memory.mjs: every resident page once) with the host's descriptors and threads.
import { readdirSync, readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { cpuMs, descendants, threadCount, webProcessesBelow } from '../../e2e/lib/proc.mjs';
import { treeMemory } from '../lib/tree_memory.mjs';

const commOf = (pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
// Names as the kernel keeps them, cut to 15 characters.
const isNetworkProcess = (pid) => commOf(pid).startsWith('WebKitNetworkPr');

function alive(pids, keep) {
  return pids.filter((pid) => {
    try {
      return keep(pid);
    } catch {
      return false; // ended meanwhile
    }
  });
}

// WebKit tells no window which process runs its page. A page kept busy for a moment shows as
// processor time in its own web process only, so that is how a window's process is found.
const BUSY_MS = 600;
const BUSY = 'const end = performance.now() + arguments[0]; while (performance.now() < end) {} return true;';

/** The web process of window `label` among the host's web processes. */
export async function webProcessOf(app, hostPid, label) {
  const candidates = webProcessesBelow(hostPid);
  const before = new Map(candidates.map((pid) => [pid, cpuMs(pid)]));
  await app.execute(label, BUSY, [BUSY_MS]);
  await sleep(50);
  const gains = [];
  for (const pid of candidates) {
    try {
      gains.push([pid, cpuMs(pid) - before.get(pid)]);
    } catch {
      // ended meanwhile
    }
  }
  gains.sort((a, b) => b[1] - a[1]);
  const [[pid, gained] = [undefined, 0], [, next = 0] = []] = gains;
  if (gained < BUSY_MS / 2 || next > gained / 3) {
    throw new Error(`the web process of "${label}" was not told apart: processor ms gained ${JSON.stringify(gains)}`);
  }
  return pid;
}

/** Names for the tree's processes: "host", "network", and `windows` (pid -> window label). */
export function treeLabels(hostPid, windows) {
  const labels = new Map([[hostPid, 'host']]);
  for (const pid of alive(descendants(hostPid), isNetworkProcess)) labels.set(pid, 'network');
  for (const [pid, label] of windows) labels.set(pid, `web ${label}`);
  return labels;
}

// glibc gives each thread arena a 64 MB-aligned reservation of 64 MB; the C heap proper is "[heap]".
const ARENA = 64 * 1024 * 1024;

/**
 * Resident kB of `pid` by kind of mapping: the C heap ("[heap]" and the threads' malloc arenas),
 * other anonymous memory (the script engine's heap and its allocator, compiled code, buffers of
 * the painting and compositing), and files.
 */
export function residentByKind(pid) {
  const kinds = { cHeap: 0, arenas: 0, otherAnonymous: 0, files: 0 };
  let kind = 'otherAnonymous';
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const mapping = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (mapping) {
      const [start, end] = [parseInt(mapping[1], 16), parseInt(mapping[2], 16)];
      const name = mapping[3].trim();
      const arena = start % ARENA === 0 && end - start <= ARENA;
      kind = name === '[heap]' ? 'cHeap' : name.startsWith('/') ? 'files' : name === '' && arena ? 'arenas' : 'otherAnonymous';
    } else if (line.startsWith('Rss:')) {
      kinds[kind] += Number(line.split(/\s+/)[1]);
    }
  }
  return kinds;
}

/**
 * One sample of the tree below `hostPid`: { programKb (every resident page once), pssKb (summed),
 * processes: [{ label, pid, kb (its pages, each split among the tree's processes that map it),
 * pssKb, rssKb, kinds (the main window's process only: residentByKind) }], hostFds, hostThreads }. A process without a label in `labels` is named by its
 * command and pid.
 */
export function sampleTree(hostPid, labels) {
  const memory = treeMemory(descendants(hostPid));
  return {
    programKb: memory.uniqueKb,
    pssKb: memory.pssKb,
    processes: memory.processes.map((p) => {
      const label = labels.get(p.pid) ?? `${p.name} ${p.pid}`;
      let kinds;
      try {
        kinds = label === 'web layout' ? residentByKind(p.pid) : undefined;
      } catch {
        // ended meanwhile
      }
      return { label, pid: p.pid, kb: p.shareKb, pssKb: p.pssKb, rssKb: p.rssKb, kinds };
    }),
    hostFds: readdirSync(`/proc/${hostPid}/fd`).length,
    hostThreads: threadCount(hostPid),
  };
}
