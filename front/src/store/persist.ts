// Keeps chosen properties of an observable object in web storage under one key, as one JSON
// record. Members already stored keep their place and members the object does not know are
// carried over on every write.
import { reaction, runInAction } from "mobx";

export type StorageKind = "local" | "session";

type Record_ = Record<string, unknown>;

/** The stored record, or a fresh one when the key is absent or its text cannot be used. */
function readRecord(key: string, storage: Storage): Record_ {
  const text = storage.getItem(key);
  if (text === null) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    // A damaged value must not stop the page from starting: the defaults take its place.
    console.warn(`${key}: stored value is not JSON, using defaults`);
    return {};
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) {
    console.warn(`${key}: stored value is not an object, using defaults`);
    return {};
  }
  return parsed as Record_;
}

interface Binding {
  props: readonly string[];
  key: string;
  storage: Storage;
  /** The record as last read or written; every write is this record as a whole. */
  record: Record_;
  /** True while values are taken from a record just read, which already holds them. */
  reloading: boolean;
}

const bindings = new WeakMap<object, Binding>();

/** Assigns the members of the binding's record that name one of its properties. */
function restore(target: Record_, { props, record }: Binding): void {
  runInAction(() => {
    for (const prop of props) {
      if (record[prop] !== undefined) target[prop] = record[prop];
    }
  });
}

/**
 * Restores `props` of the object it is called on from `storage` under `key`, then saves each of
 * them there at once and again after every change.
 */
export function bindPersisted(this: object, props: readonly string[], key: string, storage: Storage): void {
  const target = this as Record_;
  const binding: Binding = { props, key, storage, record: readRecord(key, storage), reloading: false };
  bindings.set(target, binding);
  restore(target, binding);
  for (const prop of props) {
    reaction(
      () => target[prop],
      (value) => {
        if (binding.reloading) return;
        binding.record[prop] = value;
        storage.setItem(key, JSON.stringify(binding.record));
      },
      { fireImmediately: true },
    );
  }
}

/**
 * Reads the bound properties of `target` from storage again: another window may have changed
 * them since this page loaded. Members the stored record lacks keep their present values and
 * are added to it; the record is written only when it gained one.
 */
export function reloadPersisted(target: object): void {
  const binding = bindings.get(target);
  if (binding === undefined) return;
  binding.record = readRecord(binding.key, binding.storage);
  binding.reloading = true;
  try {
    restore(target as Record_, binding);
  } finally {
    binding.reloading = false;
  }
  const values = target as Record_;
  const missing = binding.props.filter((prop) => binding.record[prop] === undefined);
  if (missing.length === 0) return;
  for (const prop of missing) binding.record[prop] = values[prop];
  binding.storage.setItem(binding.key, JSON.stringify(binding.record));
}

/**
 * Class decorator: the class constructs as before, then binds `props` of the new object to
 * `key` in localStorage ("local") or sessionStorage (anything else). Usable with decorator syntax
 * or called directly on a class.
 */
export function persist(key: string, props: readonly string[], storage: StorageKind | string = "local") {
  // A construct trap rather than a subclass: makeAutoObservable refuses classes with a superclass.
  return function decorate<C extends abstract new (...args: never[]) => object>(Base: C): C {
    return new Proxy(Base, {
      construct(target, args, newTarget) {
        const instance = Reflect.construct(target, args, newTarget) as object;
        const store = storage === "local" ? window.localStorage : window.sessionStorage;
        bindPersisted.call(instance, props, key, store);
        return instance;
      },
    });
  };
}
