// Local-storage helpers. Objects (null included) are kept as their JSON text; every other value
// is kept as the text the storage makes of it, and is not meant to be read back with getStorage.

export function setStorage(key: string, value: unknown): void {
  if (typeof value === "object") {
    localStorage.setItem(key, JSON.stringify(value));
  } else {
    localStorage.setItem(key, String(value));
  }
}

/**
 * The stored text parsed as JSON; undefined when the key is absent or its text is empty.
 * Throws when the text is not JSON.
 */
export function getStorage<T = unknown>(key: string): T | undefined {
  const text = localStorage.getItem(key);
  if (text === null || text === "") return undefined;
  return JSON.parse(text) as T;
}
