// The day's data behind the bare page: the pending events and complaints the service holds, and
// the MobX stores the pages show them from. Left alone it is the demo hotel's nine pending events
// and the complaints page's static rows. `window.__BARE_DAY__.start(RECORDINGS)` (the benchmark's
// --bare-load; RECORDINGS is the address its recordings are served from) starts the day: a room event every 2 s and a complaint every 20 s, each put
// straight into its store as the product's pushes come in through the channel; the complaints
// page then shows the store's rows, each with its recording.
import { makeAutoObservable } from 'mobx';

export const EVENT_EVERY_MS = 2000;
export const COMPLAINT_EVERY_MS = 20000;
const ROOMS = [3, 5, 6, 8].flatMap((floor) => Array.from({ length: 8 }, (_, i) => `0${floor}0${i + 1}`));
const COMPLAINT_ROWS = 10; // a page of the complaints list, as the product loads it
// One recording file (build.mjs writes it, the benchmark serves it), under a new address for each
// complaint as the service gives each its own: the web view keeps each address as a resource of its own.
let recordings = '';
const recording = (id) => `${recordings}/recording.wav?complaint=${id}`;

// What the service holds.
let pendingEvents = Array.from({ length: 9 }, (_, i) => ({ id: i + 1, event_type: i % 6, room_code: `080${1 + (i % 8)}` }));
let nextEventId = 10;
const complaints = [];
const addComplaint = () => {
  const id = complaints.length + 1;
  complaints.unshift({ id, room_code: ROOMS[(id * 5) % ROOMS.length], no: `TS${1000 + id}`, state: '待处理',
    info: `第${id}次投诉：空调太吵。`, voice: recording(id), create_time: new Date().toLocaleString('zh-CN') });
  return complaints[0];
};

export const pendingStore = makeAutoObservable({
  events: [],
  /** The page's opening (or a tab's change) loads the list afresh. */
  load() {
    this.events = pendingEvents.map((event) => ({ ...event }));
  },
  /** Accepted at the service: gone for good. */
  remove(id) {
    pendingEvents = pendingEvents.filter((event) => event.id !== id);
    this.load();
  },
  pushed(event) {
    this.events = [...this.events, { ...event }];
  },
});

export const complaintStore = makeAutoObservable({
  day: false, // the day's load runs: the page shows these rows, not its static ones
  rows: [],
  load() {
    this.rows = complaints.slice(0, COMPLAINT_ROWS).map((row) => ({ ...row }));
  },
  pushed(row) {
    this.rows = [{ ...row }, ...this.rows];
  },
});

// What the benchmark reads: recordings loaded (their `loadeddata`) and the day's counts.
const day = { started: false, events: 0, complaints: 0, loaded: 0, lastDuration: 0 };

/** A recording's element has its data: counted for the benchmark's check that the audio really loads. */
export function recordingLoaded(duration) {
  day.loaded += 1;
  day.lastDuration = duration;
}

function start(base) {
  if (day.started) return day;
  day.started = true;
  recordings = base;
  for (let i = 0; i < 57; i++) addComplaint();
  complaintStore.day = true;
  complaintStore.load();
  setInterval(() => {
    const event = { id: nextEventId, event_type: nextEventId % 6, room_code: ROOMS[nextEventId % ROOMS.length] };
    nextEventId += 1;
    pendingEvents.push(event);
    pendingStore.pushed(event);
    day.events += 1;
  }, EVENT_EVERY_MS);
  setInterval(() => {
    complaintStore.pushed(addComplaint());
    day.complaints += 1;
  }, COMPLAINT_EVERY_MS);
  return day;
}

window.__BARE_DAY__ = { start, day };
