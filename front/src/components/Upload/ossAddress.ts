// Where an upload goes and what is stored of it: the object key and the stored address.

/** A short random tag that keeps two same-named files of one store and day apart. */
export function uniqueTag(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(4));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** The picked name with the tag before its extension: "lobby.png" gives "lobby-1a2b3c4d.png". */
export function taggedName(fileName: string, tag: string): string {
  const dot = fileName.lastIndexOf(".");
  if (dot <= 0) return `${fileName}-${tag}`;
  return `${fileName.slice(0, dot)}-${tag}${fileName.slice(dot)}`;
}

/**
 * "qv-reception/" + store + "/" + year-month-day (local date, month and day not padded) + "/" +
 * the tagged file name.
 */
export function objectKey(storeId: string | number | undefined, at: Date, fileName: string, tag: string): string {
  const day = `${at.getFullYear()}-${at.getMonth() + 1}-${at.getDate()}`;
  return `qv-reception/${String(storeId)}/${day}/${taggedName(fileName, tag)}`;
}

/**
 * The address kept for an uploaded object: the SDK's address without its query (a multipart
 * upload's id), with the bucket origin at its start replaced by the CDN origin. The path stays as
 * the SDK escaped it.
 */
export function storedAddress(reported: string, bucketOrigin: string, cdnOrigin: string): string {
  const question = reported.indexOf("?");
  const bare = question < 0 ? reported : reported.slice(0, question);
  // Only a whole origin is replaced: "https://host:8443" must not match "https://host:84430/...".
  const next = bare.charAt(bucketOrigin.length);
  if (bare.startsWith(bucketOrigin) && (next === "/" || next === "")) return cdnOrigin + bare.slice(bucketOrigin.length);
  return bare;
}

export type MediaKind = "image" | "video";

/** The error toast for a file over the size limit: the name, "图片超过"/"视频超过", N and "M". */
export function sizeToast(fileName: string, kind: MediaKind, maxSizeKb: number): string {
  return `${fileName}${kind === "image" ? "图片超过" : "视频超过"}${maxSizeKb / 1024}M`;
}
