// Temporary storage credentials, as the hotel service hands them out for each upload, and the
// storage's check of them: a write must carry the security token of credentials issued here that
// have not expired, under the same access key id. Admin calls can make the storage refuse the
// next credentials, drop a connection in the middle of a part, or hold part answers back.
import crypto from 'node:crypto';

const random = (bytes) => crypto.randomBytes(bytes).toString('base64url');

export class OssCredentials {
  constructor({ ttl_seconds = 900 } = {}) {
    this.ttl_ms = ttl_seconds * 1000;
    this.by_token = new Map(); // security token -> {access_key_id, expires_at}
    this.refuse_next = 0;
    this.drop_next_parts = 0;
    this.part_delay_ms = 0;
  }

  issue() {
    const access_key_id = `STS.${random(12)}`;
    const token = random(48);
    const expires_at = Date.now() + this.ttl_ms;
    this.by_token.set(token, { access_key_id, expires_at });
    for (const [t, c] of this.by_token) if (c.expires_at <= Date.now()) this.by_token.delete(t);
    return {
      AccessKeyId: access_key_id,
      AccessKeySecret: random(24),
      SecurityToken: token,
      Expiration: new Date(expires_at).toISOString(),
    };
  }

  /** Checks a write's headers; null when admitted, else {status, code, message}. */
  check(headers) {
    const auth = headers.authorization;
    const match = typeof auth === 'string' ? /^OSS ([^:\s]+):\S+$/.exec(auth) : null;
    if (!match) return { status: 403, code: 'AccessDenied', message: 'missing OSS authorization' };
    if (this.refuse_next > 0) {
      this.refuse_next--;
      return { status: 403, code: 'AccessDenied', message: 'credentials refused' };
    }
    const token = headers['x-oss-security-token'];
    const issued = typeof token === 'string' ? this.by_token.get(token) : undefined;
    if (!issued) return { status: 403, code: 'InvalidAccessKeyId', message: 'unknown security token' };
    if (issued.expires_at <= Date.now()) return { status: 403, code: 'SecurityTokenExpired', message: 'security token expired' };
    if (issued.access_key_id !== match[1]) return { status: 403, code: 'InvalidAccessKeyId', message: 'access key id does not match the token' };
    return null;
  }

  /** Whether the next part upload is to be dropped mid-way (and counts it). */
  take_drop() {
    if (this.drop_next_parts <= 0) return false;
    this.drop_next_parts--;
    return true;
  }

  /** Admin call "oss": {refuse, drop_parts, part_delay_ms, expire}; unknown members are refused. */
  configure(body) {
    const allowed = ['refuse', 'drop_parts', 'part_delay_ms', 'expire'];
    for (const k of Object.keys(body)) if (!allowed.includes(k)) return `unknown member ${k}`;
    const count = (v, name, max) => {
      if (v === undefined) return undefined;
      const n = Number(v);
      if (!Number.isInteger(n) || n < 0 || n > max) throw new RangeError(`${name} must be 0 to ${max}`);
      return n;
    };
    try {
      const refuse = count(body.refuse, 'refuse', 1000);
      const drops = count(body.drop_parts, 'drop_parts', 1000);
      const delay = count(body.part_delay_ms, 'part_delay_ms', 60_000);
      if (refuse !== undefined) this.refuse_next = refuse;
      if (drops !== undefined) this.drop_next_parts = drops;
      if (delay !== undefined) this.part_delay_ms = delay;
    } catch (err) {
      return err.message;
    }
    if (body.expire === true) for (const c of this.by_token.values()) c.expires_at = 0;
    return null;
  }

  state() {
    return { refuse: this.refuse_next, drop_parts: this.drop_next_parts, part_delay_ms: this.part_delay_ms, issued: this.by_token.size };
  }
}
