// The AWS SDK for JavaScript as a second client, to prove the program's objects are plain S3.
// Usage: node sdk.js ENDPOINT BUCKET put KEY FILE | get KEY FILE | list PREFIX
// (keys from S3_TEST_ACCESS_KEY_ID / S3_TEST_SECRET_ACCESS_KEY)
'use strict';

const fs = require('fs');
const { S3Client, PutObjectCommand, GetObjectCommand, ListObjectsV2Command } = require('@aws-sdk/client-s3');

async function main() {
  const [endpoint, bucket, op, key, file] = process.argv.slice(2);
  const client = new S3Client({
    endpoint,
    region: 'eu-central-1',
    forcePathStyle: true,
    credentials: {
      accessKeyId: process.env.S3_TEST_ACCESS_KEY_ID,
      secretAccessKey: process.env.S3_TEST_SECRET_ACCESS_KEY,
    },
    maxAttempts: 1,
  });
  if (op === 'put') {
    await client.send(new PutObjectCommand({ Bucket: bucket, Key: key, Body: fs.readFileSync(file) }));
  } else if (op === 'get') {
    const r = await client.send(new GetObjectCommand({ Bucket: bucket, Key: key }));
    fs.writeFileSync(file, Buffer.from(await r.Body.transformToByteArray()));
  } else if (op === 'list') {
    const r = await client.send(new ListObjectsV2Command({ Bucket: bucket, Prefix: key }));
    for (const o of r.Contents || []) process.stdout.write(`${o.Key}\n`);
  } else {
    throw new Error(`unknown operation ${op}`);
  }
}

main().catch((e) => {
  console.error(`${e.name}: ${e.message}`);
  process.exit(1);
});
