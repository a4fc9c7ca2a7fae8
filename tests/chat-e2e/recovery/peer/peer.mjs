// The other side of the recovery tests: an independent BIP-39 implementation for the words, and
// node's own HKDF-SHA256, AES-256-GCM and Ed25519 for the blob. It reads one JSON request from
// the file named by its argument and prints one JSON line; bytes are hex.
//   {"command": "words", "secrets": [...]}              -> {"phrases": [...]}
//   {"command": "secrets", "phrases": [...]}            -> {"secrets": [...]}, null for a refused phrase
//   {"command": "seal", "secret", "seed", "user_id", "nonce"} -> {"public_key", "blob"}
//   {"command": "open", "blob", "secret", "user_id"}    -> {"seed"}
import crypto from "node:crypto";
import fs from "node:fs";
import { entropyToMnemonic, mnemonicToEntropy } from "@scure/bip39";
import { wordlist } from "@scure/bip39/wordlists/english.js";

const label = Buffer.concat([Buffer.from("qz-chat recovery 1", "ascii"), Buffer.from([0])]);
const fromHex = (hex) => Buffer.from(hex, "hex");
const toHex = (bytes) => Buffer.from(bytes).toString("hex");
const userIdBytes = (text) => fromHex(text.replaceAll("-", ""));

function publicKeyOf(seed) {
  // PKCS #8 wrapping of a raw Ed25519 seed (RFC 8410).
  const der = Buffer.concat([fromHex("302e020100300506032b657004220420"), seed]);
  const privateKey = crypto.createPrivateKey({ key: der, format: "der", type: "pkcs8" });
  const jwk = crypto.createPublicKey(privateKey).export({ format: "jwk" });
  return Buffer.from(jwk.x, "base64url");
}

function blobKey(secret, userId, publicKey) {
  const info = Buffer.concat([label, userId, publicKey]);
  return Buffer.from(crypto.hkdfSync("sha256", secret, label, info, 32));
}

function aad(userId, publicKey) {
  return Buffer.concat([Buffer.from([1]), label, userId, publicKey]);
}

function seal({ secret, seed, user_id, nonce }) {
  const seedBytes = fromHex(seed);
  const publicKey = publicKeyOf(seedBytes);
  const userId = userIdBytes(user_id);
  const cipher = crypto.createCipheriv("aes-256-gcm", blobKey(fromHex(secret), userId, publicKey),
                                       fromHex(nonce));
  cipher.setAAD(aad(userId, publicKey));
  const sealed = Buffer.concat([cipher.update(seedBytes), cipher.final()]);
  const blob = Buffer.concat([Buffer.from([1]), publicKey, fromHex(nonce), sealed,
                              cipher.getAuthTag()]);
  return { public_key: toHex(publicKey), blob: toHex(blob) };
}

function open({ blob, secret, user_id }) {
  const bytes = fromHex(blob);
  if (bytes.length !== 93 || bytes[0] !== 1) throw new Error("not a recovery blob");
  const publicKey = bytes.subarray(1, 33);
  const userId = userIdBytes(user_id);
  const decipher = crypto.createDecipheriv(
    "aes-256-gcm", blobKey(fromHex(secret), userId, publicKey), bytes.subarray(33, 45));
  decipher.setAAD(aad(userId, publicKey));
  decipher.setAuthTag(bytes.subarray(77, 93));
  const seed = Buffer.concat([decipher.update(bytes.subarray(45, 77)), decipher.final()]);
  if (!publicKeyOf(seed).equals(publicKey)) throw new Error("the seed does not give the key");
  return { seed: toHex(seed) };
}

function refusedAsNull(phrase) {
  try {
    return toHex(mnemonicToEntropy(phrase, wordlist));
  } catch {
    return null;
  }
}

const commands = {
  words: ({ secrets }) => ({
    phrases: secrets.map((secret) => entropyToMnemonic(fromHex(secret), wordlist)),
  }),
  secrets: ({ phrases }) => ({ secrets: phrases.map(refusedAsNull) }),
  seal,
  open,
};

try {
  const request = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  if (!commands[request.command]) throw new Error(`unknown command ${request.command}`);
  console.log(JSON.stringify(commands[request.command](request)));
} catch (error) {
  console.log(JSON.stringify({ error: `${error.name}: ${error.message}` }));
  process.exitCode = 1;
}
