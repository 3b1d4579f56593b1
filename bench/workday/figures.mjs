// The working-day benchmark's figures: each sample flattened into named figures, the samples as
// CSV, the table of how each figure moved after the warm-up (least-squares slope per minute), and
// the beginning of each sample's line in the running log.

const MB = 1024;
const PROCESS_ORDER = ['host', 'network', 'web login', 'web small', 'web layout'];
const KIND_NAMES = { cHeap: 'C heap', arenas: 'malloc arenas', otherAnonymous: 'other anonymous', files: 'files' };

/** The figures of one sample, in table order: [{ name, unit, value }]. */
export function figuresOf(sample) {
  const figures = [
    { name: 'program, each page once', unit: 'MB', value: sample.tree.programKb / MB },
    { name: 'program, summed PSS', unit: 'MB', value: sample.tree.pssKb / MB },
  ];
  const rank = (label) => (PROCESS_ORDER.includes(label) ? PROCESS_ORDER.indexOf(label) : PROCESS_ORDER.length);
  const processes = [...sample.tree.processes].sort((a, b) => rank(a.label) - rank(b.label) || a.pid - b.pid);
  for (const p of processes) {
    figures.push({ name: `${p.label}, its pages`, unit: 'MB', value: p.kb / MB });
    figures.push({ name: `${p.label}, RSS`, unit: 'MB', value: p.rssKb / MB });
    for (const [kind, kb] of Object.entries(p.kinds ?? {})) {
      figures.push({ name: `${p.label}, RSS: ${KIND_NAMES[kind]}`, unit: 'MB', value: kb / MB });
    }
  }
  figures.push({ name: 'host descriptors', unit: '', value: sample.tree.hostFds });
  figures.push({ name: 'host threads', unit: '', value: sample.tree.hostThreads });
  if (sample.page) {
    // Pages differ in size: each page's count is a figure of its own.
    figures.push({ name: `elements on ${sample.page.path}`, unit: '', value: sample.page.elements });
    // The bare page has no bridge to time.
    if (sample.page.roundTripMs !== undefined) figures.push({ name: 'bridge round trip', unit: 'ms', value: sample.page.roundTripMs });
  }
  return figures;
}

/** Least-squares slope of `points` ([x, y], x in minutes) per minute; NaN under two points. */
export function slopePerMinute(points) {
  if (points.length < 2) return NaN;
  const meanX = points.reduce((sum, [x]) => sum + x, 0) / points.length;
  const meanY = points.reduce((sum, [, y]) => sum + y, 0) / points.length;
  let num = 0;
  let den = 0;
  for (const [x, y] of points) {
    num += (x - meanX) * (y - meanY);
    den += (x - meanX) ** 2;
  }
  return den === 0 ? NaN : num / den;
}

/** Each figure over the samples: Map name -> { unit, points: [[minute, value]] }, in first-seen order. */
export function series(samples) {
  const all = new Map();
  for (const sample of samples) {
    for (const { name, unit, value } of figuresOf(sample)) {
      if (!all.has(name)) all.set(name, { unit, points: [] });
      if (Number.isFinite(value)) all.get(name).points.push([sample.minute, value]);
    }
  }
  return all;
}

const csvField = (text) => (/[",\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);

/** The samples as CSV: one row per sample, one column per figure (unit in the header). */
export function samplesCsv(samples) {
  const names = [...series(samples).entries()].map(([name, { unit }]) => [name, unit]);
  const header = ['minute', 'badge', 'service pending', ...names.map(([name, unit]) => (unit ? `${name} (${unit})` : name))];
  const rows = samples.map((sample) => {
    const byName = new Map(figuresOf(sample).map((f) => [f.name, f.value]));
    return [sample.minute.toFixed(2), sample.badge ?? '', sample.servicePending ?? '',
      ...names.map(([name]) => (byName.has(name) ? String(Number(byName.get(name).toFixed(3))) : ''))];
  });
  return [header, ...rows].map((row) => row.map((field) => csvField(String(field))).join(',')).join('\n') + '\n';
}

const signed = (value, digits) => (Number.isFinite(value) ? `${value >= 0 ? '+' : ''}${value.toFixed(digits)}` : '-');
const plain = (value, digits) => (Number.isFinite(value) ? value.toFixed(digits) : '-');
const clock = (minute) => `${Math.floor(minute)}:${String(Math.round((minute % 1) * 60)).padStart(2, '0')}`;

/**
 * The table: per figure its first and last value after `warmupMinutes` and the slope per minute
 * over those samples, and over the last `tailMinutes`. Returns the lines.
 */
export function slopeTable(samples, warmupMinutes, tailMinutes = 5) {
  const end = samples.at(-1).minute;
  const after = samples.filter((s) => s.minute >= warmupMinutes - 1e-9);
  const lines = [];
  const head = (a, b, c, d, e) => `${a.padEnd(34)} ${b.padStart(9)} ${c.padStart(9)} ${d.padStart(14)} ${e.padStart(14)}`;
  lines.push(head('figure', 'first', 'last', `/min ${clock(after[0].minute)}-${clock(end)}`, `/min last ${tailMinutes}`));
  for (const [name, { unit, points }] of series(after)) {
    const digits = unit === 'MB' || unit === 'ms' ? 1 : 0;
    const tail = points.filter(([minute]) => minute >= end - tailMinutes - 1e-9);
    lines.push(head(unit ? `${name} (${unit})` : name, plain(points[0]?.[1], digits), plain(points.at(-1)?.[1], digits),
      signed(slopePerMinute(points), 2), signed(slopePerMinute(tail), 2)));
  }
  return lines;
}

/** `ms` into a run as m:ss. */
export const runClock = (ms) => `${Math.floor(ms / 60000)}:${String(Math.floor((ms % 60000) / 1000)).padStart(2, '0')}`;

/** What the running log's sample lines begin with (MB: each page of the tree once). */
export const TREE_HEADER = '   time  program  layout (RSS)      host   fds thr';

/** The beginning of a sample's line, `atMs` into the run: the program, the main window's web process (its RSS), the host, its descriptors and threads. */
export function treeLine(atMs, tree) {
  const layout = tree.processes.find((p) => p.label === 'web layout');
  const host = tree.processes.find((p) => p.label === 'host');
  const mb = (kb) => (kb === undefined ? '-' : (kb / MB).toFixed(1));
  return `  ${runClock(atMs).padStart(5)}  ${mb(tree.programKb).padStart(7)}  ${mb(layout?.kb).padStart(6)} (${mb(layout?.rssKb)})`
    + `  ${mb(host?.kb).padStart(6)}  ${String(tree.hostFds).padStart(4)} ${String(tree.hostThreads).padStart(3)}`;
}
