// The real-time channel: plain WebSocket, JSON text frames {type, data}. Clients bind to a store
// with "reception_login"; pushes go to the connections bound to the pushed record's store.
// The service pings every `ping_seconds` and answers the clients' pings with "pong".
import { WebSocketServer } from 'ws';

const MAX_FRAMES_KEPT = 2000;
const MAX_FRAME_TEXT_KEPT = 4096;

export class Channel {
  constructor({ host, port, ping_seconds, stalled, console_line }) {
    this.connections = new Map(); // id -> {id, socket, store_id, opened_at, remote, last_pong_at}
    this.frames = []; // frames received, oldest first
    this.next_id = 1;
    this.next_seq = 1;
    this.stalled = stalled; // () => true while the service plays dead
    this.console_line = console_line;
    this.ping_seconds = ping_seconds;
    this.server = new WebSocketServer({ host, port, maxPayload: 64 * 1024 });
    this.server.on('connection', (socket, req) => this.on_connection(socket, req));
    this.server.on('error', (err) => console_line(`ws 服务错误：${err.message}`));
    this.ready = new Promise((resolve, reject) => {
      this.server.once('listening', resolve);
      this.server.once('error', reject);
    });
    if (ping_seconds > 0) {
      this.ping_timer = setInterval(() => this.ping_all(), ping_seconds * 1000);
      this.ping_timer.unref();
    }
  }

  get port() {
    return this.server.address().port;
  }

  on_connection(socket, req) {
    const conn = {
      id: this.next_id++,
      socket,
      store_id: null,
      opened_at: Date.now(),
      remote: `${req.socket.remoteAddress}:${req.socket.remotePort}`,
      last_pong_at: null,
    };
    this.connections.set(conn.id, conn);
    socket.on('message', (data, is_binary) => this.on_frame(conn, data, is_binary));
    socket.on('close', () => this.connections.delete(conn.id));
    socket.on('error', () => this.connections.delete(conn.id));
  }

  record(conn, fields) {
    this.frames.push({ seq: this.next_seq++, at: Date.now(), connection: conn.id, store_id: conn.store_id, ...fields });
    if (this.frames.length > MAX_FRAMES_KEPT) this.frames.splice(0, this.frames.length - MAX_FRAMES_KEPT);
  }

  on_frame(conn, data, is_binary) {
    const text = Buffer.isBuffer(data) ? data.toString('utf8') : Buffer.concat([].concat(data)).toString('utf8');
    const raw = text.length > MAX_FRAME_TEXT_KEPT ? `${text.slice(0, MAX_FRAME_TEXT_KEPT)}…` : text;
    if (is_binary) {
      this.record(conn, { type: null, raw, error: 'binary frame' });
      return;
    }
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      this.record(conn, { type: null, raw, error: 'not JSON' });
      return;
    }
    if (message === null || typeof message !== 'object' || Array.isArray(message) || typeof message.type !== 'string') {
      this.record(conn, { type: null, raw, error: 'no type' });
      return;
    }
    const { type, data: payload } = message;
    if (type === 'reception_login') {
      const store_id = payload !== null && typeof payload === 'object' ? payload.store_id : undefined;
      if ((typeof store_id === 'number' && Number.isFinite(store_id)) || (typeof store_id === 'string' && store_id !== '')) {
        conn.store_id = String(store_id);
        this.record(conn, { type, data: payload, raw });
      } else {
        this.record(conn, { type, data: payload, raw, error: 'no store_id' });
      }
      return;
    }
    this.record(conn, { type, data: payload, raw });
    if (type === 'ping') {
      if (!this.stalled()) this.send(conn, { type: 'pong' });
    } else if (type === 'pong') {
      conn.last_pong_at = Date.now();
    }
  }

  send(conn, message) {
    if (conn.socket.readyState !== conn.socket.OPEN) return false;
    conn.socket.send(JSON.stringify(message));
    return true;
  }

  ping_all() {
    if (this.stalled()) return;
    for (const conn of this.connections.values()) this.send(conn, { type: 'ping' });
  }

  // Sends {type, data: {data: record}} to every connection bound to `store_id`; returns how many.
  push(type, record, store_id) {
    let delivered = 0;
    for (const conn of this.connections.values()) {
      if (conn.store_id === String(store_id) && this.send(conn, { type, data: { data: record } })) delivered++;
    }
    return delivered;
  }

  list() {
    return [...this.connections.values()].map(({ id, store_id, opened_at, remote, last_pong_at }) => ({
      id,
      store_id,
      opened_at,
      remote,
      last_pong_at,
    }));
  }

  // "close" ends each connection with a close frame (the client sees the peer close);
  // "terminate" cuts the TCP connection without one (the client sees a read error).
  drop_all(mode = 'close') {
    const n = this.connections.size;
    for (const conn of this.connections.values()) {
      if (mode === 'terminate') {
        conn.socket.terminate();
      } else {
        conn.socket.close(1001, 'service going away');
        setTimeout(() => conn.socket.terminate(), 1000).unref();
      }
    }
    this.connections.clear();
    return n;
  }

  clear_frames() {
    this.frames = [];
  }

  async close() {
    clearInterval(this.ping_timer);
    this.drop_all('terminate');
    await new Promise((resolve) => this.server.close(() => resolve()));
  }
}
