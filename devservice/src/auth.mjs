// Login sessions. A token is handed out at login and must come back as the header
// Authorization = "Bearer" + token, without a blank. Tokens never reach the console.
import crypto from 'node:crypto';

export const MOBILE_RE = /^1\d{10}$/;

export class Sessions {
  constructor({ ttl_seconds }) {
    this.ttl_ms = ttl_seconds * 1000;
    this.by_token = new Map();
  }

  create(account, store) {
    const token = crypto.randomBytes(24).toString('hex');
    const session = { account, store_id: store.store_id, expires_at: Date.now() + this.ttl_ms };
    this.by_token.set(token, session);
    return { token, session };
  }

  // The session of a request, or null when the header is missing, malformed, unknown or expired.
  from_header(value) {
    if (typeof value !== 'string' || !value.startsWith('Bearer')) return null;
    const token = value.slice('Bearer'.length);
    if (token === '') return null;
    const session = this.by_token.get(token);
    if (!session) return null;
    if (Date.now() >= session.expires_at) {
      this.by_token.delete(token);
      return null;
    }
    return session;
  }

  expire_all() {
    for (const s of this.by_token.values()) s.expires_at = 0;
  }

  clear() {
    this.by_token.clear();
  }
}

export const mask_account = (account) => `${account.slice(0, 3)}****${account.slice(7)}`;
