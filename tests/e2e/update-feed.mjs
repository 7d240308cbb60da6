// A local update feed for the simulated machine (`vellumkite --update-feed
// DIR`): a manifest, an archive and the public key that verifies it. The
// signing key is made fresh for each feed and never leaves the test.
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const b64 = (buf) => Buffer.from(buf).toString('base64');

/** A minisign key pair: the public-key file's text and a signer of files ("ED", prehashed). */
export function minisignKeys() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const pk = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const keyId = randomBytes(8);
  const pubFile = `untrusted comment: minisign public key ${keyId.toString('hex')}\n${b64(Buffer.concat([Buffer.from('Ed'), keyId, pk]))}\n`;
  const signFile = (bytes, trusted = 'timestamp:1765000000\tfile:Vellumkite.app.tar.gz') => {
    const digest = createHash('blake2b512').update(bytes).digest();
    const sig = sign(null, digest, privateKey);
    const global = sign(null, Buffer.concat([sig, Buffer.from(trusted)]), privateKey);
    return [
      'untrusted comment: signature from minisign secret key',
      b64(Buffer.concat([Buffer.from('ED'), keyId, sig])),
      `trusted comment: ${trusted}`,
      b64(global),
      '',
    ].join('\n');
  };
  return { pubFile, signFile };
}

/**
 * Writes a feed offering `version` with `notes` into `dir`. With `tamper`
 * the archive is changed after signing (one byte flipped).
 */
export function writeUpdateFeed(dir, { version = '1.0.19', notes = '', size = 3 * 1024 * 1024, tamper = false } = {}) {
  mkdirSync(dir, { recursive: true });
  const keys = minisignKeys();
  const archive = randomBytes(size);
  const signature = keys.signFile(archive);
  if (tamper) archive[archive.length >> 1] ^= 0xff;
  const name = `Vellumkite_${version}_universal.app.tar.gz`;
  writeFileSync(join(dir, name), archive);
  writeFileSync(join(dir, 'update.pub'), keys.pubFile);
  const manifest = {
    version,
    notes,
    pub_date: '2026-12-01T12:00:00Z',
    platforms: {
      'darwin-universal': { url: `https://updates.vellumkite.invalid/${name}`, signature: b64(signature) },
    },
  };
  writeFileSync(join(dir, 'latest.json'), JSON.stringify(manifest));
  return { name, size };
}
