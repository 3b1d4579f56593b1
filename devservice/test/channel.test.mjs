import test from 'node:test';
import assert from 'node:assert/strict';
import { start, admin, connect, login, get, qs } from './helpers.mjs';

let svc;
test.before(async () => {
  svc = await start();
});
test.after(() => svc.close());

const clients = [];
test.afterEach(() => {
  for (const c of clients.splice(0)) c.close();
});
const open = async () => {
  const c = await connect(svc);
  clients.push(c);
  return c;
};

test('a client ping is answered with a bare pong', async () => {
  const c = await open();
  c.send({ type: 'ping' });
  const frame = await c.next();
  assert.deepEqual(frame, { type: 'pong' });
});

test('pushes reach only the connections bound to the store, with the record under data.data', async () => {
  const [as_number, as_text, other_store, unbound] = [await open(), await open(), await open(), await open()];
  as_number.send({ type: 'reception_login', data: { store_id: svc.storeId } });
  as_text.send({ type: 'reception_login', data: { store_id: String(svc.storeId) } });
  other_store.send({ type: 'reception_login', data: { store_id: 2002 } });
  for (const c of [as_number, as_text, other_store]) await c.sync();

  const pushed = (await admin(svc, 'POST', 'push-event', { event_type: 3, room_code: '0503' })).json.data;
  assert.equal(pushed.delivered, 2);
  for (const c of [as_number, as_text]) {
    const frame = await c.next();
    assert.equal(frame.type, 'new_room_events');
    assert.deepEqual(frame.data, { data: pushed.event });
    assert.equal(frame.data.data.room_code, '0503');
    assert.equal(frame.data.data.event_type, 3);
    assert.equal(frame.data.data.is_handle, 0);
    assert.ok(Number.isInteger(frame.data.data.id) && frame.data.data.created_at > 0);
    assert.deepEqual(JSON.parse(frame.data.data.connect_data), {
      goods_name: frame.data.data.goods_name,
      goods_num: frame.data.data.goods_num,
    });
  }
  const complaint = (await admin(svc, 'POST', 'push-complaint', { room_code: '0808' })).json.data;
  for (const c of [as_number, as_text]) {
    const frame = await c.next();
    assert.equal(frame.type, 'new_complain');
    assert.deepEqual(frame.data, { data: complaint.complaint });
    assert.match(frame.data.data.complain_voice, /^https:\/\/.+\.wav$/);
  }
  // Anything sent to the others would be queued ahead of their pong.
  for (const c of [other_store, unbound]) {
    await c.sync();
    assert.deepEqual(c.queue, []);
  }

  // The pushed event joined the pending list.
  const token = await login(svc);
  const pending = (await get(svc, `/reception/eventList?${qs({ is_handle: 0, store_id: svc.storeId })}`, token)).json.data;
  assert.equal(pending[0].id, pushed.event.id);
});

test('odd frames are recorded and ignored; the connection keeps working', async () => {
  const c = await open();
  await admin(svc, 'DELETE', 'ws-frames');
  const odd = ['not json', '[1,2]', '42', 'null', '{"data":1}', '{"type":7}', '{"type":"reception_login","data":{}}'];
  for (const text of odd) c.send(text);
  c.socket.send(Buffer.from([1, 2, 3]), { binary: true });
  c.send({ type: 'something_else', data: { x: 1 } });
  await c.sync();
  const frames = (await admin(svc, 'GET', 'ws-frames')).json.data;
  const mine = frames.filter((f) => f.connection === frames.at(-1).connection);
  assert.deepEqual(
    mine.map((f) => [f.raw ?? null, Boolean(f.error)]).slice(0, odd.length),
    odd.map((text) => [text, true]),
  );
  assert.equal(mine[odd.length].error, 'binary frame');
  assert.deepEqual([mine.at(-2).type, mine.at(-2).error], ['something_else', undefined]);
  assert.equal(mine.at(-1).type, 'ping');
  // The empty bind bound nothing.
  const conns = (await admin(svc, 'GET', 'ws-connections')).json.data;
  assert.equal(conns.find((x) => x.id === mine[0].connection).store_id, null);
});

test('the service pings on its own and records the pongs', async () => {
  const pinging = await start({ ws_ping_interval: 0.05 });
  try {
    const c = await connect(pinging);
    clients.push(c);
    assert.deepEqual(await c.next((f) => f.type === 'ping'), { type: 'ping' });
    c.send({ type: 'pong' });
    c.send({ type: 'reception_login', data: { store_id: pinging.storeId } });
    await c.sync();
    const frames = (await admin(pinging, 'GET', 'ws-frames')).json.data;
    assert.deepEqual(frames.slice(0, 2).map((f) => f.type), ['pong', 'reception_login']);
    assert.equal(frames[1].store_id, String(pinging.storeId));
    const [conn] = (await admin(pinging, 'GET', 'ws-connections')).json.data;
    assert.ok(conn.last_pong_at > 0);
    assert.equal(conn.store_id, String(pinging.storeId));
  } finally {
    await pinging.close();
  }
});

test('while stalled the channel leaves pings unanswered; afterwards it answers again', async () => {
  const c = await open();
  c.send({ type: 'reception_login', data: { store_id: svc.storeId } });
  await c.sync();
  await admin(svc, 'DELETE', 'ws-frames');
  await admin(svc, 'POST', 'stall', { ms: 60_000, target: 'ws' });
  c.send({ type: 'ping' }); // to be lost
  // Wait until the service has taken that ping; a pong for it would come before the push below.
  while (!(await admin(svc, 'GET', 'ws-frames')).json.data.some((f) => f.type === 'ping')) {
    await new Promise((r) => setImmediate(r));
  }
  await admin(svc, 'POST', 'push-event', { event_type: 0 });
  assert.equal((await c.next()).type, 'new_room_events', 'no pong while stalled');
  await admin(svc, 'POST', 'stall', { ms: 0, target: 'ws' });
  await c.sync();
});

test('dropping connections closes them with a close frame', async () => {
  const c = await open();
  const dropped = (await admin(svc, 'POST', 'ws-drop', {})).json.data.dropped;
  assert.ok(dropped >= 1);
  assert.equal(await c.closed, 1001);
  assert.deepEqual((await admin(svc, 'GET', 'ws-connections')).json.data, []);
});
