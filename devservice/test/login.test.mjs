import test from 'node:test';
import assert from 'node:assert/strict';
import { start, post, get, request, admin, login } from './helpers.mjs';

let svc;
test.before(async () => {
  svc = await start({ sms_code: '654321' });
});
test.after(() => svc.close());

test('send_sms checks the mobile number and the model', async () => {
  const cases = [
    [{ account: '13800138000', model: 'login' }, 200],
    [{ account: '1380013800', model: 'login' }, 400], // 10 digits
    [{ account: '23800138000', model: 'login' }, 400], // does not start with 1
    [{ account: '1380013800a', model: 'login' }, 400],
    [{ account: ['13800138000'], model: 'login' }, 400], // a list, not text
    [{ account: '13800138000', model: 'register' }, 400],
    [{ model: 'login' }, 400],
  ];
  for (const [body, code] of cases) {
    const answer = await post(svc, '/reception/send_sms', body);
    assert.equal(answer.status, 200, JSON.stringify(body));
    assert.equal(answer.json.code, code, JSON.stringify(body));
    assert.equal(typeof answer.json.message, 'string');
  }
});

test('login with the right code gives fresh login data; a wrong code is refused in Chinese', async () => {
  const wrong = await post(svc, '/reception/login', { account: '13800138000', code: '123456' });
  assert.notEqual(wrong.json.code, 200);
  assert.equal(wrong.json.message, '验证码错误');
  assert.equal(wrong.json.data, null);

  const first = await post(svc, '/reception/login', { account: '13800138000', code: '654321' });
  const second = await post(svc, '/reception/login', { account: '13800138000', code: '654321' });
  assert.equal(first.json.code, 200);
  const data = first.json.data;
  assert.equal(typeof data.token, 'string');
  assert.ok(data.token.length >= 32);
  assert.notEqual(data.token, second.json.data.token);
  assert.equal(typeof data.uuid, 'string');
  assert.deepEqual(Object.keys(data.user_info).sort(), ['store_id', 'store_name', 'uuid']);
  assert.equal(data.user_info.store_id, svc.storeId);
  assert.equal(data.store.store_id, svc.storeId);
  assert.match(data.user_info.store_name, /酒店/);
});

test('only "Bearer" directly followed by a known, unexpired token opens the API', async () => {
  const token = await login(svc);
  const path = `/reception/eventList?is_handle=0&store_id=${svc.storeId}`;
  const cases = [
    [{ Authorization: `Bearer${token}` }, 200],
    [{}, 40001],
    [{ Authorization: `Bearer ${token}` }, 40001],
    [{ Authorization: `bearer${token}` }, 40001],
    [{ Authorization: token }, 40001],
    [{ Authorization: 'Bearer' }, 40001],
    [{ Authorization: `Bearer${token}x` }, 40001],
    [{ Authorization: `Bearerdeadbeef` }, 40001],
  ];
  for (const [headers, code] of cases) {
    const answer = await request(svc, 'GET', path, { headers });
    assert.equal(answer.json.code, code, JSON.stringify(headers).replace(token, '<token>'));
    if (code === 40001) assert.equal(answer.json.message, '登录失效，请重新登录！');
  }
});

test('an expired login answers 40001 and a new login works again', async () => {
  const token = await login(svc);
  const path = `/reception/complain/get_list?page=1&limit=10&store_id=${svc.storeId}`;
  assert.equal((await get(svc, path, token)).json.code, 200);
  await admin(svc, 'POST', 'expire-tokens', {});
  assert.equal((await get(svc, path, token)).json.code, 40001);
  const fresh = await login(svc);
  assert.equal((await get(svc, path, fresh)).json.code, 200);
});

test('a token whose lifetime has run out is refused', async () => {
  const short = await start({ token_ttl: 0.001 });
  try {
    const token = await login(short);
    await new Promise((r) => setTimeout(r, 20)); // well past the 1 ms lifetime
    const answer = await get(short, `/app/noticeList?page=1&limit=10&store_id=${short.storeId}`, token);
    assert.equal(answer.json.code, 40001);
  } finally {
    await short.close();
  }
});

test('login, SMS and the version check need no login; the rest do', async () => {
  const version = await get(svc, '/reception/latestVersion?arch=x86&os=win32');
  assert.equal(version.json.code, 200);
  assert.deepEqual(Object.keys(version.json.data).sort(), ['des', 'url', 'version']);
  for (const [method, path] of [
    ['GET', '/app/store_room_list?limit=all&is_device=1&is_group_floor=1'],
    ['POST', '/ali_oss_signature'],
    ['POST', '/reception/handleEvent'],
    ['PUT', '/app/offNotice'],
  ]) {
    const answer = await request(svc, method, path, { body: method === 'GET' ? undefined : {} });
    assert.equal(answer.json.code, 40001, path);
  }
});
