// An S3-compatible server for the tests, on 127.0.0.1 and a free port.
// Usage: node s3server.js DIR BUCKET...   (keys from S3_TEST_ACCESS_KEY_ID / S3_TEST_SECRET_ACCESS_KEY)
// Prints "PORT <n>" once it listens. It refuses unsigned requests, checks every
// signature against the canonical path as it was sent (as real S3 does), checks the
// body against x-amz-content-sha256, and answers 500 for any key under "fail500/".
// Listings of the institution codes 990001..990004 fail as an untrusted server may (500,
// malformed XML, a repeated continuation token, a listing that never ends), and a GET of
// any key under "990005/" never ends.
// Faults a test plans by key, from the JSON file S3_TEST_FAULTS names (read at every GET):
//   "serve": {"<key>": "<local file>"}   the object's bytes are that file's (a plain archive put in
//                                         place of a sealed backup by whoever holds the bucket's key)
//   "alias": {"<key>": "<other key>"}     the object is the one stored under the other key (a sealed
//                                         backup copied over another)
//   "drip":  {"<key>": {"size": n, "piece": k, "everyMs": t, "length": true|false}}
//                                         n bytes, k at a time every t ms, with or without Content-Length
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const S3rver = require('@20minutes/s3rver');
const AWSAccount = require('@20minutes/s3rver/lib/models/account');
const v4 = require('@20minutes/s3rver/lib/signature/v4');
const { encodeURIComponentRFC3986 } = require('@20minutes/s3rver/lib/utils');

const [dir, ...buckets] = process.argv.slice(2);
const accessKeyId = process.env.S3_TEST_ACCESS_KEY_ID;
const secret = process.env.S3_TEST_SECRET_ACCESS_KEY;
if (!dir || !accessKeyId || !secret) {
  console.error('usage: S3_TEST_ACCESS_KEY_ID=.. S3_TEST_SECRET_ACCESS_KEY=.. node s3server.js DIR BUCKET...');
  process.exit(2);
}

// Only the keys of this run: the server's built-in dummy key must not sign anything.
AWSAccount.DUMMY_ACCOUNT.revokeAccessKey('S3RVER');
AWSAccount.DUMMY_ACCOUNT.createKeyPair(accessKeyId, secret);

// The server rebuilds the canonical path from its route ("/bucket" for "/bucket/?list-type=2");
// S3 signs the path as sent, so take it from the raw request line.
const RAW_PATH = 'x-test-raw-path';
const originalStringToSign = v4.getStringToSign;
v4.getStringToSign = function (canonicalRequest, request) {
  const raw = canonicalRequest.headers[RAW_PATH];
  if (raw !== undefined) {
    canonicalRequest = {
      ...canonicalRequest,
      uri: raw.split('/').map((s) => encodeURIComponentRFC3986(decodeURIComponent(s))).join('/'),
    };
  }
  return originalStringToSign(canonicalRequest, request);
};

function fail(ctx, status, code, message) {
  ctx.status = status;
  ctx.type = 'application/xml';
  ctx.body = `<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>${code}</Code><Message>${message}</Message></Error>`;
}

// A body that never ends, for the faults below.
function endless(ctx, head, piece) {
  const { Readable } = require('stream');
  let first = true;
  ctx.status = 200;
  ctx.type = 'application/xml';
  ctx.body = new Readable({
    read() {
      this.push(first ? head : piece);
      first = false;
    },
  });
}

// Planned faults of a server that cannot be trusted, chosen by the listed prefix or the key.
function plannedFault(ctx) {
  const prefix = ctx.query.prefix || '';
  const isList = /^\/[^/]+\/?$/.test(ctx.path) && ctx.method === 'GET';
  const contents = (key) =>
    `<Contents><Key>${key}</Key><LastModified>2024-01-01T00:00:00.000Z</LastModified><Size>1</Size></Contents>`;
  if (isList && prefix.startsWith('990001')) return fail(ctx, 500, 'InternalError', 'Planned listing failure'), true;
  if (isList && prefix.startsWith('990002')) {
    ctx.status = 200;
    ctx.type = 'application/xml';
    ctx.body = `<?xml version="1.0" encoding="UTF-8"?><ListBucketResult><Contents><Key>${prefix}x</Key>`;
    return true;
  }
  if (isList && prefix.startsWith('990003')) {
    ctx.status = 200;
    ctx.type = 'application/xml';
    ctx.body = `<?xml version="1.0" encoding="UTF-8"?><ListBucketResult>${contents(prefix + 'x')}` +
      '<IsTruncated>true</IsTruncated><NextContinuationToken>again</NextContinuationToken></ListBucketResult>';
    return true;
  }
  if (isList && prefix.startsWith('990004')) {
    endless(ctx, '<?xml version="1.0" encoding="UTF-8"?><ListBucketResult>', contents(prefix + 'x'.repeat(900)).repeat(64));
    return true;
  }
  if (ctx.method === 'GET' && /^\/[^/]+\/990005\//.test(ctx.path)) {
    endless(ctx, Buffer.alloc(65536, 1), Buffer.alloc(65536, 2));
    return true;
  }
  return false;
}

function plannedByTest() {
  const file = process.env.S3_TEST_FAULTS;
  if (!file || !fs.existsSync(file)) return {};
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

function drip(ctx, d) {
  const { Readable } = require('stream');
  const body = new Readable({ read() {} });
  let sent = 0;
  const timer = setInterval(() => {
    const n = Math.min(d.piece, d.size - sent);
    body.push(Buffer.alloc(n, 0x41));
    sent += n;
    if (sent >= d.size) {
      clearInterval(timer);
      body.push(null);
    }
  }, d.everyMs);
  ctx.req.on('close', () => clearInterval(timer));
  ctx.status = 200;
  ctx.type = 'application/octet-stream';
  ctx.body = body;
  if (d.length) ctx.length = d.size;
}

// A test's faults for a GET of an object; true when answered here.
function testFault(ctx) {
  const m = /^\/([^/]+)\/(.+)$/.exec(ctx.path);
  if (ctx.method !== 'GET' || !m) return false;
  const key = decodeURIComponent(m[2]);
  const f = plannedByTest();
  if (f.serve && f.serve[key] !== undefined) {
    ctx.status = 200;
    ctx.type = 'application/octet-stream';
    ctx.body = fs.readFileSync(f.serve[key]);
    return true;
  }
  if (f.drip && f.drip[key] !== undefined) {
    drip(ctx, f.drip[key]);
    return true;
  }
  if (f.alias && f.alias[key] !== undefined) {
    // The signature is checked against the path as sent (RAW_PATH); the server then reads the other key.
    ctx.path = '/' + m[1] + '/' + f.alias[key].split('/').map(encodeURIComponentRFC3986).join('/');
  }
  return false;
}

async function guard(ctx, next) {
  const signed = 'authorization' in ctx.headers || 'X-Amz-Algorithm' in ctx.query;
  if (!signed) return fail(ctx, 403, 'AccessDenied', 'Unsigned request refused');
  ctx.headers[RAW_PATH] = ctx.path;
  if (/^\/[^/]+\/fail500\//.test(ctx.path)) return fail(ctx, 500, 'InternalError', 'Planned failure');
  if (plannedFault(ctx)) return;
  if (testFault(ctx)) return;
  const claimed = ctx.headers['x-amz-content-sha256'];
  if (ctx.method === 'PUT' && claimed && claimed !== 'UNSIGNED-PAYLOAD' && !claimed.startsWith('STREAMING-')) {
    const chunks = [];
    for await (const c of ctx.req) chunks.push(c);
    const body = Buffer.concat(chunks);
    if (crypto.createHash('sha256').update(body).digest('hex') !== claimed)
      return fail(ctx, 400, 'XAmzContentSHA256Mismatch', 'The body does not match x-amz-content-sha256');
    // Hand the body on to the server, which reads the request stream itself.
    const { Readable } = require('stream');
    const replay = Readable.from([body]);
    replay.headers = ctx.req.headers;
    Object.defineProperty(ctx, 'req', { value: Object.assign(replay, { method: ctx.req.method, url: ctx.req.url, headers: ctx.req.headers }) });
  }
  return next();
}

const server = new S3rver({
  address: '127.0.0.1',
  port: 0,
  silent: true,
  directory: dir,
  configureBuckets: buckets.map((name) => ({ name })),
});
server.middleware.unshift(guard);
server.run().then(({ port }) => {
  process.stdout.write(`PORT ${port}\n`);
});
for (const sig of ['SIGTERM', 'SIGINT']) process.on(sig, () => server.close().then(() => process.exit(0)));
