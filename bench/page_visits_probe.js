// Runs in the main window's page (bench/page_visits.mjs injects it once, after login): from then
// on it notes what the page adds outside its document and whether it is taken back, holding
// everything it notes weakly, so that counting never keeps alive what it counts.
//   window.__visitProbe.count()    what is alive now (see the fields below)
//   window.__visitProbe.collect()  makes garbage until the web view has run a full collection
/* exported installVisitProbe */
function installVisitProbe() {
  if (window.__visitProbe) return true;
  const setTimer = window.setTimeout;
  const clearTimer = window.clearTimeout;
  const setRepeat = window.setInterval;
  const clearRepeat = window.clearInterval;
  const requestFrame = window.requestAnimationFrame;
  const cancelFrame = window.cancelAnimationFrame;

  // Listeners, by the target's place: window, document, body, or any other node.
  const placeOf = (target) => (target === window ? 'window' : target === document ? 'document'
    : target === document.body ? 'body' : target instanceof Node ? 'node' : 'other');
  const listeners = new Set(); // { place, type, target: WeakRef }
  const entries = new WeakMap(); // target -> Map(type:capture -> Map(fn -> entry))
  const entryFor = (target, type, options) => {
    const capture = typeof options === 'boolean' ? options : Boolean(options && options.capture);
    let byType = entries.get(target);
    if (!byType) entries.set(target, (byType = new Map()));
    const name = `${type}:${capture}`;
    if (!byType.has(name)) byType.set(name, new Map());
    return byType.get(name);
  };
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, fn, options) {
    if (fn) {
      const fns = entryFor(this, type, options);
      if (!fns.has(fn)) {
        const entry = { place: placeOf(this), type, target: new WeakRef(this) };
        fns.set(fn, entry);
        listeners.add(entry);
      }
    }
    return add.call(this, type, fn, options);
  };
  EventTarget.prototype.removeEventListener = function (type, fn, options) {
    if (fn) {
      const fns = entryFor(this, type, options);
      const entry = fns.get(fn);
      if (entry) {
        fns.delete(fn);
        listeners.delete(entry);
      }
    }
    return remove.call(this, type, fn, options);
  };

  // Timers and animation frames still to run.
  const timeouts = new Set();
  const intervals = new Set();
  const frames = new Set();
  window.setTimeout = function (fn, ms, ...rest) {
    const id = setTimer.call(window, (...args) => {
      timeouts.delete(id);
      if (typeof fn === 'function') fn(...args);
    }, ms, ...rest);
    timeouts.add(id);
    return id;
  };
  window.clearTimeout = (id) => {
    timeouts.delete(id);
    clearTimer.call(window, id);
  };
  window.setInterval = function (fn, ms, ...rest) {
    const id = setRepeat.call(window, fn, ms, ...rest);
    intervals.add(id);
    return id;
  };
  window.clearInterval = (id) => {
    intervals.delete(id);
    clearRepeat.call(window, id);
  };
  window.requestAnimationFrame = (fn) => {
    const id = requestFrame.call(window, (time) => {
      frames.delete(id);
      fn(time);
    });
    frames.add(id);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    frames.delete(id);
    cancelFrame.call(window, id);
  };

  // Observers still observing, and what they observe.
  const observers = new Set(); // { kind, observer: WeakRef, targets: WeakRef[] }
  for (const kind of ['ResizeObserver', 'MutationObserver', 'IntersectionObserver']) {
    const Observer = window[kind];
    if (!Observer) continue;
    const observe = Observer.prototype.observe;
    const disconnect = Observer.prototype.disconnect;
    const noted = new WeakMap();
    Observer.prototype.observe = function (target, ...rest) {
      if (!noted.has(this)) {
        const entry = { kind, observer: new WeakRef(this), targets: [] };
        noted.set(this, entry);
        observers.add(entry);
      }
      noted.get(this).targets.push(new WeakRef(target));
      return observe.call(this, target, ...rest);
    };
    Observer.prototype.disconnect = function (...args) {
      observers.delete(noted.get(this));
      noted.delete(this);
      return disconnect.apply(this, args);
    };
  }

  // Object URLs not revoked, and media elements.
  const objectUrls = new Set();
  const createUrl = URL.createObjectURL;
  const revokeUrl = URL.revokeObjectURL;
  URL.createObjectURL = (object) => {
    const url = createUrl.call(URL, object);
    objectUrls.add(url);
    return url;
  };
  URL.revokeObjectURL = (url) => {
    objectUrls.delete(url);
    revokeUrl.call(URL, url);
  };
  let media = [];
  const createElement = Document.prototype.createElement;
  Document.prototype.createElement = function (name, ...rest) {
    const node = createElement.call(this, name, ...rest);
    if (node instanceof HTMLMediaElement) media.push(new WeakRef(node));
    return node;
  };

  // Console messages: the web view keeps what a page logs.
  const consoleMessages = {};
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[level];
    console[level] = function (...args) {
      consoleMessages[level] = (consoleMessages[level] || 0) + 1;
      return write.apply(console, args);
    };
  }

  const cssRules = () => {
    let rules = 0;
    for (const sheet of document.styleSheets) {
      try {
        rules += sheet.cssRules.length;
      } catch {
        // a sheet of another origin
      }
    }
    return rules;
  };

  const tally = (list, key) => {
    const counts = {};
    for (const item of list) counts[key(item)] = (counts[key(item)] || 0) + 1;
    return counts;
  };

  function count() {
    const alive = [...listeners].filter((entry) => {
      if (entry.target.deref()) return true;
      listeners.delete(entry);
      return false;
    });
    // Listeners of nodes still in the document belong to what the page shows.
    const kept = alive.filter((entry) => entry.place !== 'node' || !entry.target.deref().isConnected);
    const liveObservers = [...observers].filter((entry) => {
      if (entry.observer.deref()) return true;
      observers.delete(entry);
      return false;
    });
    const observedDetached = liveObservers.flatMap((entry) => entry.targets
      .map((ref) => ref.deref())
      .filter((target) => target && !target.isConnected)
      .map((target) => `${entry.kind} ${target.className || target.nodeName}`));
    media = media.filter((ref) => ref.deref());
    const detachedMedia = media.map((ref) => ref.deref()).filter((node) => !node.isConnected);
    return {
      listeners: tally(kept, (entry) => (entry.place === 'node' ? 'detachedNode' : entry.place)),
      detachedNodeListenerTypes: tally(kept.filter((entry) => entry.place === 'node'), (entry) => entry.type),
      timeouts: timeouts.size,
      intervals: intervals.size,
      frames: frames.size,
      observers: tally(liveObservers, (entry) => entry.kind),
      observedDetached: tally(observedDetached, (name) => name),
      objectUrls: objectUrls.size,
      mediaAlive: media.length,
      mediaDetached: detachedMedia.length,
      // Idle or loading: the element holds a player (its currentSrc stays set after a release).
      mediaDetachedWithPlayer: detachedMedia.filter((node) => node.networkState === 1 || node.networkState === 2).length,
      howls: window.Howler ? window.Howler._howls.length : null,
      bodyChildren: document.body.children.length,
      portals: document.querySelectorAll('.semi-portal').length,
      elements: document.getElementsByTagName('*').length,
      styleSheets: document.styleSheets.length,
      cssRules: cssRules(),
      consoleMessages: { ...consoleMessages },
      performanceEntries: performance.getEntries().length,
      historyLength: history.length,
    };
  }

  // Garbage that lives long enough to reach the old generation, then goes: the web view offers
  // the page no way to ask for a collection, but a few such rounds make it run a full one.
  async function collect(rounds = 6) {
    const pause = () => new Promise((resolve) => setTimer.call(window, resolve, 50));
    for (let round = 0; round < rounds; round++) {
      let keep = [];
      for (let i = 0; i < 300000; i++) keep.push({ i, text: `x${i}` });
      await pause();
      keep = null;
      await pause();
    }
  }

  window.__visitProbe = { count, collect };
  return true;
}
