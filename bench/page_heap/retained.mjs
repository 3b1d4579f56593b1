// What the visits of one block left on the heap, from three heap snapshots taken a block apart
// (s0, s1, s2): the objects made between s0 and s1 that are still alive at s2. Grouped as the
// script's own objects (with the retainer path most of them share), the engine's compiled code
// and its bookkeeping (hidden classes, code dependencies).
//   node bench/page_heap/retained.mjs s0 s1 s2 VISITS_PER_BLOCK
import fs from "node:fs";

const [f0, f1, f2, perBlock = "100"] = process.argv.slice(2);
if (!f2) {
  console.error("usage: retained.mjs s0.heapsnapshot s1.heapsnapshot s2.heapsnapshot visits-per-block");
  process.exit(2);
}
const visits = Number(perBlock);

const read = (file) => JSON.parse(fs.readFileSync(file, "utf8"));

function idsOf(snap) {
  const fields = snap.snapshot.meta.node_fields;
  const step = fields.length;
  const at = fields.indexOf("id");
  const ids = new Set();
  for (let i = 0; i < snap.nodes.length; i += step) ids.add(snap.nodes[i + at]);
  return ids;
}

const before = idsOf(read(f0));
const made = new Set([...idsOf(read(f1))].filter((id) => !before.has(id)));
const snap = read(f2);
const { node_fields: nf, edge_fields: ef, node_types: nt, edge_types: et } = snap.snapshot.meta;
const NS = nf.length;
const ES = ef.length;
const [nType, nName, nId, nSize, nEdges] = ["type", "name", "id", "self_size", "edge_count"].map((f) => nf.indexOf(f));
const [eType, eName, eTo] = ["type", "name_or_index", "to_node"].map((f) => ef.indexOf(f));
const { nodes, edges, strings } = snap;
const count = nodes.length / NS;
const typeOf = (n) => nt[0][nodes[n * NS + nType]];
const nameOf = (n) => (typeOf(n).includes("string") ? "(string)" : String(strings[nodes[n * NS + nName]]).slice(0, 60));

// Edges out of each node, then who holds each node.
const first = new Uint32Array(count + 1);
for (let n = 0, e = 0; n < count; n++) {
  first[n] = e;
  e += nodes[n * NS + nEdges] * ES;
}
first[count] = edges.length;
const strong = (e) => et[0][edges[e + eType]] !== "weak";
const holders = Array.from({ length: count }, () => []);
for (let n = 0; n < count; n++) {
  for (let e = first[n]; e < first[n + 1]; e += ES) if (strong(e)) holders[edges[e + eTo] / NS].push([n, e]);
}
// Distance from the roots, to follow each object back by its shortest path.
const depth = new Int32Array(count).fill(-1);
depth[0] = 0;
for (const queue = [0], it = { i: 0 }; it.i < queue.length; it.i++) {
  const n = queue[it.i];
  for (let e = first[n]; e < first[n + 1]; e += ES) {
    const to = edges[e + eTo] / NS;
    if (strong(e) && depth[to] < 0) {
      depth[to] = depth[n] + 1;
      queue.push(to);
    }
  }
}
const edgeName = (e) => {
  const kind = et[0][edges[e + eType]];
  return kind === "element" || kind === "hidden" ? "[]" : `.${strings[edges[e + eName]]}`;
};
/** The holder on the shortest path from the roots, with the edge it holds by. */
function holderOf(n) {
  let best;
  for (const h of holders[n]) if (depth[h[0]] >= 0 && (!best || depth[h[0]] < depth[best[0]])) best = h;
  return best;
}
function pathOf(n) {
  const parts = [];
  for (let hop = 0; hop < 8 && n !== 0; hop++) {
    const best = holderOf(n);
    if (!best) break;
    parts.push(`${edgeName(best[1])} <- ${typeOf(best[0])}:${nameOf(best[0])}`);
    n = best[0];
  }
  return parts.join(" ");
}

// The engine's own: compiled code, hidden classes, and the literals and numbers only compiled code
// holds (its allocation sites and constants).
const engineTypes = new Set(["code", "hidden", "object shape"]);
const engineOwned = (n) => engineTypes.has(typeOf(n)) || typeOf(holderOf(n)?.[0] ?? 0) === "code";
const groups = new Map();
const totals = { objects: 0, engine: 0 };
for (let n = 0; n < count; n++) {
  if (!made.has(nodes[n * NS + nId])) continue;
  const size = nodes[n * NS + nSize];
  const engine = engineOwned(n);
  totals[engine ? "engine" : "objects"] += size;
  const key = `${engine ? "engine " : ""}${typeOf(n)}:${nameOf(n)}`;
  const group = groups.get(key) ?? { n: 0, size: 0, engine, paths: new Map() };
  group.n += 1;
  group.size += size;
  if (!group.engine) {
    const path = pathOf(n);
    group.paths.set(path, (group.paths.get(path) ?? 0) + 1);
  }
  groups.set(key, group);
}

const perVisit = (bytes) => Math.round(bytes / visits);
console.log(`kept from one block of ${visits} visits: script objects ${perVisit(totals.objects)} B/visit, compiled code and engine bookkeeping ${perVisit(totals.engine)} B/visit`);
const sorted = [...groups].sort((a, b) => b[1].size - a[1].size);
for (const [key, g] of sorted.filter(([, g]) => !g.engine).slice(0, 12)) {
  const [path, n] = [...g.paths].sort((a, b) => b[1] - a[1])[0];
  console.log(`  ${String(g.n).padStart(6)} ${String(g.size).padStart(8)} B  ${key}\n           ${n} of them: ${path}`);
}
console.log("  engine:", sorted.filter(([, g]) => g.engine).slice(0, 5).map(([k, g]) => `${k} ${g.size} B`).join(", "));
