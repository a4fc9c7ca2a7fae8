// Writes the encrypted file format with node's own AES-256-GCM and SHA-256, an implementation
// nobody here wrote: for each size given, the SHA-256 of the encrypted file made from a fixed
// key, a fixed nonce prefix and the plaintext byte i = i mod 251, and the plaintext's SHA-256.
import crypto from 'node:crypto';

const key = Buffer.from(Array.from({ length: 32 }, (_, i) => i));
const prefix = Buffer.from([0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6]);
const segment = 65536;

for (const size of process.argv.slice(2).map(Number)) {
  const plaintext = Buffer.from(Array.from({ length: size }, (_, i) => i % 251));
  const parts = [Buffer.from('QZE1'), prefix];
  const count = Math.max(1, Math.ceil(size / segment));
  for (let index = 0; index < count; index++) {
    const nonce = Buffer.alloc(12);
    prefix.copy(nonce);
    nonce.writeUInt32BE(index, 7);
    nonce[11] = index === count - 1 ? 1 : 0;
    const cipher = crypto.createCipheriv('aes-256-gcm', key, nonce);
    parts.push(cipher.update(plaintext.subarray(index * segment, (index + 1) * segment)));
    cipher.final();
    parts.push(cipher.getAuthTag());
  }
  const file = Buffer.concat(parts);
  const digest = (b) => crypto.createHash('sha256').update(b).digest('hex');
  console.log(size, file.length, digest(file), digest(plaintext));
}
