import test from 'node:test';
import assert from 'node:assert/strict';
import https from 'node:https';
import { start, request, login, admin, post, get, qs } from './helpers.mjs';

let svc;
let token;
test.before(async () => {
  svc = await start();
  token = await login(svc);
});
test.after(() => svc.close());

/** Fresh credentials as the app gets them, and the headers a write under them carries. */
async function credentials() {
  const answer = await post(svc, '/ali_oss_signature', {}, token);
  assert.equal(answer.json.code, 200);
  const c = answer.json.data;
  return { c, auth: { Authorization: `OSS ${c.AccessKeyId}:c2lnbmF0dXJl`, 'x-oss-security-token': c.SecurityToken } };
}

/** GET of any address of the service (the CDN origin included), verifying the test CA. */
function fetch_url(url) {
  return new Promise((resolve, reject) => {
    https
      .get(url, { ca: svc.ca }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, buffer: Buffer.concat(chunks) }));
      })
      .on('error', reject);
  });
}

const key_path = '/qv-reception/1001/2026-3-7/%E6%AC%A2%E8%BF%8E%20%E9%A1%B5.png';

test('each credentials request issues fresh temporary credentials', async () => {
  const [a, b] = [await credentials(), await credentials()];
  for (const { c } of [a, b]) {
    assert.match(c.AccessKeyId, /^STS\./);
    assert.ok(c.AccessKeySecret.length >= 16 && c.SecurityToken.length >= 32);
    assert.ok(Date.parse(c.Expiration) > Date.now());
  }
  assert.notEqual(a.c.SecurityToken, b.c.SecurityToken);
  assert.notEqual(a.c.AccessKeyId, b.c.AccessKeyId);
});

test('a simple upload is served back under its key, under /cdn/ and at the CDN origin', async () => {
  const { auth } = await credentials();
  const body = Buffer.from('picture bytes');
  const put = await request(svc, 'PUT', key_path, { body, headers: { ...auth, 'Content-Type': 'image/png' } });
  assert.equal(put.status, 200);
  assert.match(put.headers.etag, /^"[0-9A-F]{32}"$/);
  assert.match(put.headers['access-control-expose-headers'], /ETag/);
  for (const url of [`${svc.httpUrl}${key_path}`, `${svc.httpUrl}/cdn${key_path}`, `${svc.cdnUrl}${key_path}`]) {
    const back = await fetch_url(url);
    assert.equal(back.status, 200, url);
    assert.equal(back.headers['content-type'], 'image/png');
    assert.equal(back.headers['access-control-allow-origin'], '*');
    assert.deepEqual(back.buffer, body);
  }
  const listed = (await admin(svc, 'GET', 'oss-objects')).json.data.find((o) => o.key === decodeURIComponent(key_path.slice(1)));
  assert.equal(listed.size, body.length);
});

test('a multipart upload joins its parts in the listed order', async () => {
  const { auth } = await credentials();
  const path = '/qv-reception/1001/2026-3-7/welcome.mp4';
  const init = await request(svc, 'POST', `${path}?uploads=`, { body: '', headers: auth });
  assert.equal(init.status, 200);
  const upload_id = /<UploadId>([^<]+)<\/UploadId>/.exec(init.buffer.toString())[1];
  const parts = [Buffer.alloc(1000, 1), Buffer.alloc(1000, 2), Buffer.from('end')];
  const etags = [];
  // Parts may arrive out of order; the listing decides.
  for (const n of [2, 1, 3]) {
    const answer = await request(svc, 'PUT', `${path}?partNumber=${n}&uploadId=${upload_id}`, { body: parts[n - 1], headers: auth });
    assert.equal(answer.status, 200);
    etags[n - 1] = answer.headers.etag;
  }
  const listing =
    '<?xml version="1.0" encoding="UTF-8"?><CompleteMultipartUpload>' +
    etags.map((e, i) => `<Part><PartNumber>${i + 1}</PartNumber><ETag>${e}</ETag></Part>`).join('') +
    '</CompleteMultipartUpload>';
  const done = await request(svc, 'POST', `${path}?uploadId=${upload_id}`, { body: listing, headers: { ...auth, 'Content-Type': 'application/xml' } });
  assert.equal(done.status, 200);
  const back = await fetch_url(`${svc.cdnUrl}${path}`);
  assert.equal(back.headers['content-type'], 'video/mp4');
  assert.deepEqual(back.buffer, Buffer.concat(parts));
});

test('writes without issued, unexpired credentials of the same key id are refused', async () => {
  const path = '/qv-reception/1001/2026-3-7/x.png';
  const { c, auth } = await credentials();
  const cases = [
    ['no authorization', {}, 'AccessDenied'],
    ['no security token', { Authorization: auth.Authorization }, 'InvalidAccessKeyId'],
    ['a token never issued', { ...auth, 'x-oss-security-token': 'DemoSecurityToken' }, 'InvalidAccessKeyId'],
    ['another key id', { ...auth, Authorization: 'OSS STS.Other:c2ln' }, 'InvalidAccessKeyId'],
  ];
  for (const [what, headers, code] of cases) {
    const answer = await request(svc, 'PUT', path, { body: 'x', headers });
    assert.equal(answer.status, 403, what);
    assert.match(answer.buffer.toString(), new RegExp(`<Code>${code}</Code>`), what);
  }
  assert.equal((await request(svc, 'PUT', path, { body: 'x', headers: auth })).status, 200, 'the issued credentials pass');
  await admin(svc, 'POST', 'oss', { expire: true });
  const expired = await request(svc, 'PUT', path, { body: 'x', headers: auth });
  assert.equal(expired.status, 403);
  assert.match(expired.buffer.toString(), /<Code>SecurityTokenExpired<\/Code>/);
  void c;
});

test('unknown uploads and wrong parts are refused', async () => {
  const { auth } = await credentials();
  const path = '/qv-reception/1001/2026-3-7/y.png';
  for (const [method, target] of [['PUT', `${path}?partNumber=1&uploadId=NOPE`], ['POST', `${path}?uploadId=NOPE`]]) {
    const answer = await request(svc, method, target, { body: 'x', headers: auth });
    assert.equal(answer.status, 404, target);
    assert.match(answer.buffer.toString(), /<Code>NoSuchUpload<\/Code>/);
  }
  const init = await request(svc, 'POST', `${path}?uploads=`, { body: '', headers: auth });
  const upload_id = /<UploadId>([^<]+)<\/UploadId>/.exec(init.buffer.toString())[1];
  const bad = await request(svc, 'POST', `${path}?uploadId=${upload_id}`, {
    body: '<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>"00"</ETag></Part></CompleteMultipartUpload>',
    headers: auth,
  });
  assert.equal(bad.status, 400);
  assert.equal((await fetch_url(`${svc.httpUrl}${path}`)).status, 404);
});

test('the admin call refuses the next credentials, then they pass again', async () => {
  const { auth } = await credentials();
  const path = '/qv-reception/1001/2026-3-7/r.png';
  assert.equal((await admin(svc, 'POST', 'oss', { refuse: 2 })).json.data.refuse, 2);
  for (let i = 0; i < 2; i++) {
    const answer = await request(svc, 'PUT', path, { body: 'x', headers: auth });
    assert.equal(answer.status, 403);
    assert.match(answer.buffer.toString(), /<Code>AccessDenied<\/Code>/);
  }
  assert.equal((await request(svc, 'PUT', path, { body: 'x', headers: auth })).status, 200);
  for (const bad of [{ refuse: -1 }, { drop_parts: 'x' }, { part_delay_ms: 60_001 }, { nonsense: 1 }]) {
    assert.equal((await admin(svc, 'POST', 'oss', bad)).status, 400, JSON.stringify(bad));
  }
});

test('the admin call drops the connection of the next part mid-way; the part after it goes through', async () => {
  const { auth } = await credentials();
  const path = '/qv-reception/1001/2026-3-7/d.mp4';
  const init = await request(svc, 'POST', `${path}?uploads=`, { body: '', headers: auth });
  const upload_id = /<UploadId>([^<]+)<\/UploadId>/.exec(init.buffer.toString())[1];
  await admin(svc, 'POST', 'oss', { drop_parts: 1 });
  const target = `${path}?partNumber=1&uploadId=${upload_id}`;
  await assert.rejects(request(svc, 'PUT', target, { body: Buffer.alloc(256 * 1024, 7), headers: { ...auth, Connection: 'close' } }));
  const again = await request(svc, 'PUT', target, { body: Buffer.alloc(256 * 1024, 7), headers: auth });
  assert.equal(again.status, 200);
});

test('the demo units\' pictures and video are served at the CDN origin', async () => {
  const units = await get(svc, `/store_vip_customer/query?${qs({ page: 1, page_size: 40, store_id: 1001 })}`, token);
  const ids = units.json.data.rows.map((u) => u.vip_customer_id);
  const addresses = [];
  for (const id of ids) {
    const info = (await get(svc, `/store_vip_customer/info?${qs({ vip_customer_id: id, store_id: 1001 })}`, token)).json.data;
    addresses.push(...[info.pics, info.video_url].filter(Boolean));
  }
  assert.ok(addresses.some((a) => a.endsWith('.mp4')) && addresses.some((a) => a.endsWith('.png')));
  for (const address of addresses) {
    assert.ok(address.startsWith(`${svc.cdnUrl}/qv-reception/1001/`), address);
    assert.equal(address.split('/')[6].split('.').length, 2, `the seventh piece of ${address} is the file name`);
    const back = await fetch_url(address);
    assert.equal(back.status, 200, address);
    assert.match(back.headers['content-type'], address.endsWith('.mp4') ? /^video\/mp4/ : /^image\/png/);
    assert.ok(back.buffer.length > 100);
  }
  assert.equal((await fetch_url(`${svc.cdnUrl}/qv-reception/1001/nothing.png`)).status, 404);
});
