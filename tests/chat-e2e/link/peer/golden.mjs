// The link tests' golden vectors, made outside this program: SPAKE2 on an independent
// edwards25519 (@noble/curves), with node's own HKDF-SHA256, SHA-256 and AES-256-GCM for the
// context hash, the link keys, the handshake messages and the frames. Prints `name = value`
// lines (texts as they are, bytes in hex) from the fixed inputs below; tests/testdata/link/SOURCE
// says how the committed file was made.
import crypto from "node:crypto";
import { ed25519 } from "@noble/curves/ed25519.js";

const Point = ed25519.Point;
const L = 2n ** 252n + 27742317777372353535851937790883648493n;
const P = 2n ** 255n - 19n;

const ascii = (text) => Buffer.from(text, "ascii");
const hex = (bytes) => Buffer.from(bytes).toString("hex");
const range = (from, count) => Buffer.from(Array.from({ length: count }, (_, i) => from + i));
const sha256 = (...parts) => crypto.createHash("sha256").update(Buffer.concat(parts)).digest();
const hkdf = (ikm, salt, info, length) =>
  Buffer.from(crypto.hkdfSync("sha256", ikm, salt, info, length));
const bigEndian = (bytes) => BigInt("0x" + hex(bytes));
const littleEndian32 = (number) => Buffer.from(number.toString(16).padStart(64, "0"), "hex").reverse();
const u32 = (n) => Buffer.from([n >>> 24, (n >>> 16) & 255, (n >>> 8) & 255, n & 255]);
const u64 = (n) => {
  const out = Buffer.alloc(8);
  out.writeBigUInt64BE(BigInt(n));
  return out;
};

// The fixed inputs.
const input = {
  code: "274951",
  link_id: "3f2a8c1e-5b7d-4e9f-a0b1-c2d3e4f5a6b7",
  user_id: "6f1c2a4e-3b5d-4e7f-8a9b-0c1d2e3f4a5b",
  new_device_id: "9d8e7f6a-5b4c-4d3e-8f2a-1b0c9d8e7f6a",
  entropy_a: range(0x00, 64),
  entropy_b: range(0x40, 64),
  seed: range(0x20, 32),
  data_new: ascii('{"joined":[]}'),
  data_old: ascii('{"page":1}'),
};

// M and N: the seed through HKDF, read big-endian modulo p as y; the first y, y + 1, … that
// decodes with an even x, times 8.
function arbitraryElement(seed) {
  const y = bigEndian(hkdf(seed, Buffer.alloc(0), ascii("SPAKE2 arbitrary element"), 48)) % P;
  for (let plus = 0n; ; plus += 1n) {
    let point;
    try {
      point = Point.fromBytes(littleEndian32((y + plus) % P));
    } catch {
      continue;
    }
    const element = point.multiply(8n);
    if (!element.is0()) return element;
  }
}

const M = arbitraryElement(ascii("M"));
const N = arbitraryElement(ascii("N"));
const password = ascii(input.code);
const w = bigEndian(hkdf(password, Buffer.alloc(0), ascii("SPAKE2 pw"), 48)) % L;
const x = bigEndian(input.entropy_a) % L;
const y = bigEndian(input.entropy_b) % L;

// The link context hash and the two identities.
const zero = Buffer.from([0]);
const texts = [input.link_id, input.user_id, input.new_device_id].map(ascii);
const h = sha256(ascii("qz-chat link 1"), zero, ...texts.flatMap((t) => [u32(t.length), t]));
const idNew = Buffer.concat([ascii("new:"), h]);
const idOld = Buffer.concat([ascii("old:"), h]);

const X = Point.BASE.multiply(x).add(M.multiply(w));
const Y = Point.BASE.multiply(y).add(N.multiply(w));
const K = Y.subtract(N.multiply(w)).multiply(x);
if (!K.equals(X.subtract(M.multiply(w)).multiply(y))) throw new Error("the two K differ");
const key = sha256(sha256(password), sha256(idNew), sha256(idOld), X.toBytes(), Y.toBytes(),
                   K.toBytes());

const linkKey = (info) => hkdf(key, h, ascii(info), 32);
const keys = {
  confirm_new_key: linkKey("confirm new"),
  confirm_old_key: linkKey("confirm old"),
  new_to_old_key: linkKey("new to old"),
  old_to_new_key: linkKey("old to new"),
};

function frame(sendingKey, kind, counter, plaintext) {
  const nonce = Buffer.concat([Buffer.alloc(4), u64(counter)]);
  const cipher = crypto.createCipheriv("aes-256-gcm", sendingKey, nonce);
  cipher.setAAD(Buffer.concat([h, Buffer.from([kind]), u64(counter)]));
  const sealed = Buffer.concat([cipher.update(plaintext), cipher.final()]);
  return Buffer.concat([Buffer.from([kind]), u64(counter), sealed, cipher.getAuthTag()]);
}
const message = (tag, body = Buffer.alloc(0)) => Buffer.concat([Buffer.from([tag]), body]);

// The account public key of the seed, through node's own Ed25519 (PKCS #8 of a raw seed).
const privateKey = crypto.createPrivateKey({
  key: Buffer.concat([Buffer.from("302e020100300506032b657004220420", "hex"), input.seed]),
  format: "der",
  type: "pkcs8",
});
const publicKey = Buffer.from(crypto.createPublicKey(privateKey).export({ format: "jwk" }).x,
                              "base64url");

const lines = {
  code: input.code,
  link_id: input.link_id,
  user_id: input.user_id,
  new_device_id: input.new_device_id,
  entropy_a: hex(input.entropy_a),
  entropy_b: hex(input.entropy_b),
  m: M.toHex(),
  n: N.toHex(),
  w: hex(littleEndian32(w)),
  x: hex(littleEndian32(x)),
  y: hex(littleEndian32(y)),
  h: hex(h),
  id_new: hex(idNew),
  id_old: hex(idOld),
  spake2_a: hex(Buffer.concat([ascii("A"), X.toBytes()])),
  spake2_b: hex(Buffer.concat([ascii("B"), Y.toBytes()])),
  k: K.toHex(),
  key: hex(key),
  ...Object.fromEntries(Object.entries(keys).map(([name, value]) => [name, hex(value)])),
  link_start: hex(Buffer.concat([Buffer.from([1, 0x41]), X.toBytes()])),
  link_answer: hex(Buffer.concat([Buffer.from([2, 0x42]), Y.toBytes(), keys.confirm_old_key])),
  link_confirmation: hex(Buffer.concat([Buffer.from([3]), keys.confirm_new_key])),
  seed: hex(input.seed),
  public_key: hex(publicKey),
  data_new: hex(input.data_new),
  data_old: hex(input.data_old),
  frame_new_data: hex(frame(keys.new_to_old_key, 16, 0, message(3, input.data_new))),
  frame_new_join_done: hex(frame(keys.new_to_old_key, 16, 1, message(2))),
  frame_old_account_seed: hex(frame(keys.old_to_new_key, 16, 0, message(1, input.seed))),
  frame_old_data: hex(frame(keys.old_to_new_key, 16, 1, message(3, input.data_old))),
  frame_old_end: hex(frame(keys.old_to_new_key, 17, 2, Buffer.alloc(0))),
};
for (const [name, value] of Object.entries(lines)) console.log(`${name} = ${value}`);
