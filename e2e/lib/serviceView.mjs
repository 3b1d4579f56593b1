// What a test reads from devservice beside the app: calls under a login of the test's own, the
// demo hotel's rooms, and the requests the app sent (the test's own are told apart).
import assert from 'node:assert/strict';
import { DevService } from './devservice.mjs';
import { DEMO } from './pages.mjs';
import { waitFor } from './processes.mjs';

export class ServiceView {
  /** Logs in as the demo staff member and reads the room list. */
  static async open(service) {
    const login = await service.call('POST', '/reception/login', { body: { account: DEMO.account, code: await service.smsCode() } });
    const view = new ServiceView(service, { Authorization: `Bearer${login.envelope.data.token}` });
    view.floors = (await view.api('GET', '/app/store_room_list?limit=all&is_device=1&is_group_floor=1')).data;
    return view;
  }

  constructor(service, headers) {
    this.service = service;
    this.headers = headers;
    this.floors = [];
  }

  /** A call under the test's own login; resolves with the envelope, which must be a success. */
  async api(method, path, body) {
    const { envelope } = await this.service.call(method, path, { body, headers: this.headers });
    assert.equal(envelope.code, 200, `${method} ${path}: ${envelope.message}`);
    return envelope;
  }

  /** The RoomRef of room `code`, as the room list gives it. */
  roomOf(code) {
    return this.floors.flatMap((f) => f.list).find((r) => r.room_code === code);
  }

  /** The sequence number of the last request the service received. */
  async lastSeq() {
    return Math.max(0, ...(await this.service.requests()).map((r) => r.seq));
  }

  /** The app's requests to `path` after sequence `since`. */
  async appRequests(path, since) {
    return (await this.service.requests({ path, since })).filter((r) => !DevService.isOwnRequest(r));
  }

  /** Waits for the app's first request to `path` after `since`. */
  requestTo(path, since) {
    return waitFor(`a request to ${path}`, async () => (await this.appRequests(path, since))[0] ?? false, { timeoutMs: 10000 });
  }
}
