// Build settings. The build passes them as VITE_* environment variables; the defaults point at
// the local stand-in service so a plain `npm run build` works on a fresh machine.
function setting(value: string | undefined, fallback: string): string {
  return value !== undefined && value !== "" ? value : fallback;
}

const env = import.meta.env;

export const config = {
  /** Service API base address: https origin without a trailing slash. */
  apiBase: setting(env.VITE_API_BASE, "https://127.0.0.1:8443"),
  /** Host of the real-time channel (plain ws, port 8383). */
  wsHost: setting(env.VITE_WS_HOST, "127.0.0.1"),
  privacyUrl: setting(env.VITE_PRIVACY_URL, "https://127.0.0.1:8443/legal/privacy.html"),
  agreementUrl: setting(env.VITE_AGREEMENT_URL, "https://127.0.0.1:8443/legal/agreement.html"),
  ossBucket: setting(env.VITE_OSS_BUCKET, "kestrova-demo"),
  ossRegion: setting(env.VITE_OSS_REGION, "oss-local"),
  /** The storage endpoint: a host name, or an https origin when it has a port (the SDK would read
   *  "127.0.0.1:8443" as a scheme). */
  ossEndpoint: setting(env.VITE_OSS_ENDPOINT, "https://127.0.0.1:8443"),
  /** What every address the storage SDK reports begins with. With an IP endpoint the SDK puts no
   *  bucket into the host name, so the stand-in's is the endpoint's own origin. */
  ossBucketOrigin: setting(env.VITE_OSS_BUCKET_ORIGIN, "https://127.0.0.1:8443"),
  /** A bare origin (no path): a stored address is this, "/" and the object key, so its seventh
   *  "/"-piece is the file name. */
  cdnOrigin: setting(env.VITE_CDN_ORIGIN, "https://127.0.0.1:8444"),
} as const;

export type Config = typeof config;
