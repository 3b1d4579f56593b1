// Processes below a given one, read from /proc: finding the host under WebKitWebDriver, its
// start time and its memory.
import { readFileSync, readdirSync, realpathSync } from 'node:fs';

const CLOCK_TICKS_PER_SECOND = 100; // USER_HZ on Linux

function statFields(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const close = text.lastIndexOf(')');
  return { comm: text.slice(text.indexOf('(') + 1, close), rest: text.slice(close + 2).split(' ') };
}

export function parentOf(pid) {
  return Number(statFields(pid).rest[1]);
}

/** Processor time `pid` has used so far, user and system, in ms (to a clock tick). */
export function cpuMs(pid) {
  const { rest } = statFields(pid);
  return ((Number(rest[11]) + Number(rest[12])) / CLOCK_TICKS_PER_SECOND) * 1000;
}

/** The number of threads of `pid`. */
export function threadCount(pid) {
  return Number(statFields(pid).rest[17]);
}

/** Wall-clock time (epoch ms) at which `pid` started, to a clock tick. */
export function processStartEpochMs(pid) {
  const startTicks = Number(statFields(pid).rest[19]);
  const uptimeSeconds = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  const bootEpochMs = Date.now() - uptimeSeconds * 1000;
  return bootEpochMs + (startTicks / CLOCK_TICKS_PER_SECOND) * 1000;
}

function allPids() {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number);
}

export function descendants(root) {
  const children = new Map();
  for (const pid of allPids()) {
    try {
      const parent = parentOf(pid);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(pid);
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    found.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return found;
}

export function findHost(underPid, binary) {
  const target = realpathSync(binary);
  for (const pid of descendants(underPid)) {
    try {
      if (realpathSync(`/proc/${pid}/exe`) === target) return pid;
    } catch {
      // not ours to read, or gone
    }
  }
  return undefined;
}

export function memoryOf(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);
  return { pid, name: statFields(pid).comm, rssKb: kb('Rss'), pssKb: kb('Pss') };
}

export function memoryOfTree(hostPid) {
  const rows = [];
  for (const pid of descendants(hostPid)) {
    try {
      rows.push(memoryOf(pid));
    } catch {
      // ended meanwhile
    }
  }
  return rows;
}


/** Whether `pid` still runs (a zombie counts as ended). */
export function isRunning(pid) {
  try {
    return statFields(pid).rest[0] !== 'Z';
  } catch {
    return false;
  }
}

/** Processes of process group `pgid`. */
export function groupMembers(pgid) {
  const members = [];
  for (const pid of allPids()) {
    try {
      const { rest } = statFields(pid);
      if (Number(rest[2]) === pgid && rest[0] !== 'Z') members.push(pid);
    } catch {
      // gone meanwhile
    }
  }
  return members;
}

/** The web processes (WebKit's, one per page process) below `root`; the kernel cuts names to 15 characters. */
export function webProcessesBelow(root) {
  return descendants(root).filter((pid) => {
    try {
      return statFields(pid).comm.startsWith('WebKitWebProces');
    } catch {
      return false; // ended meanwhile
    }
  });
}
