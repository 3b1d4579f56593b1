// A small stand-in for the object storage that unit pictures and videos are uploaded to:
// simple PUT and the multipart calls (initiate, upload part, complete). Objects are kept in
// memory and served back under the object key (here and at the CDN origin, cdn.mjs) and under
// /cdn/ + key. A write must carry an "OSS <key id>:<signature>" Authorization header and the
// security token of credentials the service issued and that have not expired
// (oss-credentials.mjs); signatures themselves are not checked.
import crypto from 'node:crypto';

export const OSS_KEY_PREFIX = '/qv-reception/';
const MAX_PARTS = 10000;

const TYPES = new Map([
  ['png', 'image/png'],
  ['jpg', 'image/jpeg'],
  ['jpeg', 'image/jpeg'],
  ['gif', 'image/gif'],
  ['webp', 'image/webp'],
  ['mp4', 'video/mp4'],
  ['webm', 'video/webm'],
  ['mov', 'video/quicktime'],
]);

const xml_escape = (t) => String(t).replace(/[<>&'"]/g, (c) => `&#${c.charCodeAt(0)};`);
const etag_of = (body) => `"${crypto.createHash('md5').update(body).digest('hex').toUpperCase()}"`;

export class ObjectStore {
  constructor({ bucket = 'kestrova-demo', credentials } = {}) {
    this.bucket = bucket;
    this.credentials = credentials;
    this.objects = new Map(); // key -> {type, body, etag}
    this.uploads = new Map(); // upload id -> {key, type, parts: Map<number, {body, etag}>}
  }

  // The object for a GET path ("/qv-reception/..." or "/cdn/qv-reception/..."), or undefined.
  lookup(pathname) {
    const p = pathname.startsWith('/cdn/') ? pathname.slice(4) : pathname;
    if (!p.startsWith(OSS_KEY_PREFIX)) return undefined;
    let key;
    try {
      key = decodeURIComponent(p.slice(1));
    } catch {
      return undefined;
    }
    return this.objects.get(key);
  }

  /** The kept objects: key, type, size and the SHA-256 of the bytes. */
  list() {
    return [...this.objects].map(([key, o]) => ({
      key,
      type: o.type,
      size: o.body.length,
      sha256: crypto.createHash('sha256').update(o.body).digest('hex'),
    }));
  }

  /** Keeps an object as an upload would (the demo hotel's seeded media). */
  put(key, type, body) {
    this.objects.set(key, { type, body, etag: etag_of(body) });
  }

  static is_write(method, pathname) {
    return (method === 'PUT' || method === 'POST') && pathname.startsWith(OSS_KEY_PREFIX);
  }

  // Handles one write; returns {status, headers, body}.
  handle(method, pathname, query, headers, body) {
    const request_id = crypto.randomBytes(12).toString('hex').toUpperCase();
    const reply = (status, xml, extra = {}) => ({
      status,
      headers: {
        'Content-Type': 'application/xml',
        'x-oss-request-id': request_id,
        'Access-Control-Allow-Origin': '*',
        'Access-Control-Expose-Headers': 'ETag, x-oss-request-id',
        ...extra,
      },
      body: xml === null ? '' : `<?xml version="1.0" encoding="UTF-8"?>\n${xml}`,
    });
    const error = (status, code, message) =>
      reply(status, `<Error><Code>${code}</Code><Message>${xml_escape(message)}</Message><RequestId>${request_id}</RequestId></Error>`);

    const refused = this.credentials
      ? this.credentials.check(headers)
      : typeof headers.authorization === 'string' && headers.authorization.startsWith('OSS ')
        ? null
        : { status: 403, code: 'AccessDenied', message: 'missing OSS authorization' };
    if (refused) return error(refused.status, refused.code, refused.message);
    let key;
    try {
      key = decodeURIComponent(pathname.slice(1));
    } catch {
      return error(400, 'InvalidObjectName', 'bad object name');
    }
    const ext = key.split('.').pop().toLowerCase();
    const given = headers['content-type'];
    const type =
      given && !/^application\/(xml|json|octet-stream|x-www-form-urlencoded)/i.test(given)
        ? given
        : TYPES.get(ext) ?? 'application/octet-stream';

    if (method === 'PUT' && query.uploadId === undefined) {
      const etag = etag_of(body);
      this.objects.set(key, { type, body, etag });
      return reply(200, null, { ETag: etag });
    }
    if (method === 'POST' && 'uploads' in query) {
      const upload_id = crypto.randomBytes(16).toString('hex').toUpperCase();
      this.uploads.set(upload_id, { key, type, parts: new Map() });
      return reply(
        200,
        `<InitiateMultipartUploadResult><Bucket>${xml_escape(this.bucket)}</Bucket><Key>${xml_escape(key)}</Key><UploadId>${upload_id}</UploadId></InitiateMultipartUploadResult>`,
      );
    }
    const upload = this.uploads.get(String(query.uploadId));
    if (!upload || upload.key !== key) return error(404, 'NoSuchUpload', 'no such upload');
    if (method === 'PUT') {
      const n = Number(query.partNumber);
      if (!Number.isInteger(n) || n < 1 || n > MAX_PARTS) return error(400, 'InvalidArgument', 'bad partNumber');
      const etag = etag_of(body);
      upload.parts.set(n, { body, etag });
      return reply(200, null, { ETag: etag });
    }
    // POST ?uploadId: complete with the listed parts, in the listed order.
    const listed = [...body.toString('utf8').matchAll(/<Part>\s*<PartNumber>(\d+)<\/PartNumber>\s*<ETag>([^<]*)<\/ETag>\s*<\/Part>/g)];
    if (listed.length === 0) return error(400, 'MalformedXML', 'no parts listed');
    const chunks = [];
    for (const [, n, etag] of listed) {
      const part = upload.parts.get(Number(n));
      if (!part || part.etag.replace(/"/g, '') !== etag.replace(/&quot;|"/g, '')) return error(400, 'InvalidPart', `part ${n}`);
      chunks.push(part.body);
    }
    const whole = Buffer.concat(chunks);
    const etag = etag_of(whole);
    this.objects.set(key, { type: upload.type, body: whole, etag });
    this.uploads.delete(String(query.uploadId));
    return reply(
      200,
      `<CompleteMultipartUploadResult><Location>${xml_escape(key)}</Location><Bucket>${xml_escape(this.bucket)}</Bucket><Key>${xml_escape(key)}</Key><ETag>${xml_escape(etag)}</ETag></CompleteMultipartUploadResult>`,
      { ETag: etag },
    );
  }
}
