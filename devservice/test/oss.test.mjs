import test from 'node:test';
import assert from 'node:assert/strict';
import { start, request } from './helpers.mjs';

let svc;
test.before(async () => {
  svc = await start();
});
test.after(() => svc.close());

const AUTH = { Authorization: 'OSS STS.DemoAccessKeyId:c2lnbmF0dXJl' };
const key_path = '/qv-reception/1001/2026-3-7/%E6%AC%A2%E8%BF%8E%20%E9%A1%B5.png';

test('a simple upload is served back under its key and under /cdn/', async () => {
  const body = Buffer.from('picture bytes');
  const put = await request(svc, 'PUT', key_path, { body, headers: { ...AUTH, 'Content-Type': 'image/png' } });
  assert.equal(put.status, 200);
  assert.match(put.headers.etag, /^"[0-9A-F]{32}"$/);
  assert.match(put.headers['access-control-expose-headers'], /ETag/);
  for (const p of [key_path, `/cdn${key_path}`]) {
    const back = await request(svc, 'GET', p);
    assert.equal(back.status, 200, p);
    assert.equal(back.headers['content-type'], 'image/png');
    assert.deepEqual(back.buffer, body);
  }
});

test('a multipart upload joins its parts in the listed order', async () => {
  const path = '/qv-reception/1001/2026-3-7/welcome.mp4';
  const init = await request(svc, 'POST', `${path}?uploads=`, { body: '', headers: AUTH });
  assert.equal(init.status, 200);
  const upload_id = /<UploadId>([^<]+)<\/UploadId>/.exec(init.buffer.toString())[1];
  const parts = [Buffer.alloc(1000, 1), Buffer.alloc(1000, 2), Buffer.from('end')];
  const etags = [];
  // Parts may arrive out of order; the listing decides.
  for (const n of [2, 1, 3]) {
    const answer = await request(svc, 'PUT', `${path}?partNumber=${n}&uploadId=${upload_id}`, { body: parts[n - 1], headers: AUTH });
    assert.equal(answer.status, 200);
    etags[n - 1] = answer.headers.etag;
  }
  const listing =
    '<?xml version="1.0" encoding="UTF-8"?><CompleteMultipartUpload>' +
    etags.map((e, i) => `<Part><PartNumber>${i + 1}</PartNumber><ETag>${e}</ETag></Part>`).join('') +
    '</CompleteMultipartUpload>';
  const done = await request(svc, 'POST', `${path}?uploadId=${upload_id}`, { body: listing, headers: { ...AUTH, 'Content-Type': 'application/xml' } });
  assert.equal(done.status, 200);
  const back = await request(svc, 'GET', `/cdn${path}`);
  assert.equal(back.headers['content-type'], 'video/mp4');
  assert.deepEqual(back.buffer, Buffer.concat(parts));
});

test('uploads without authorization, to unknown uploads or with wrong parts are refused', async () => {
  const path = '/qv-reception/1001/2026-3-7/x.png';
  const cases = [
    [{ method: 'PUT', target: path, headers: {} }, 403, 'AccessDenied'],
    [{ method: 'PUT', target: `${path}?partNumber=1&uploadId=NOPE`, headers: AUTH }, 404, 'NoSuchUpload'],
    [{ method: 'POST', target: `${path}?uploadId=NOPE`, headers: AUTH }, 404, 'NoSuchUpload'],
  ];
  for (const [{ method, target, headers }, status, code] of cases) {
    const answer = await request(svc, method, target, { body: 'x', headers });
    assert.equal(answer.status, status, target);
    assert.match(answer.buffer.toString(), new RegExp(`<Code>${code}</Code>`), target);
  }
  const init = await request(svc, 'POST', `${path}?uploads=`, { body: '', headers: AUTH });
  const upload_id = /<UploadId>([^<]+)<\/UploadId>/.exec(init.buffer.toString())[1];
  const bad = await request(svc, 'POST', `${path}?uploadId=${upload_id}`, {
    body: '<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>"00"</ETag></Part></CompleteMultipartUpload>',
    headers: AUTH,
  });
  assert.equal(bad.status, 400);
  assert.equal((await request(svc, 'GET', path)).status, 404);
});
