// The other side of the HPKE interop tests: independent HPKE modules sealing, opening and
// deriving keys for the C++ tests. Arguments and results are hex; the answer is one JSON line.
//   seal <kem> <recipient public key> <info> <aad> <plaintext> <exporter context>
//   open <kem> <recipient private key> <enc> <info> <aad> <ciphertext> <exporter context>
//   derive <kem> <ikm>
// <kem> is x25519 or xwing.
import { Aes128Gcm, CipherSuite, DhkemX25519HkdfSha256, HkdfSha256 } from "@hpke/core";
import { XWing } from "@hpke/hybridkem-x-wing";

const exportLength = 32;

const fromHex = (hex) => Uint8Array.from(Buffer.from(hex, "hex"));
const toHex = (bytes) => Buffer.from(new Uint8Array(bytes)).toString("hex");

function suiteFor(name) {
  const kems = { x25519: () => new DhkemX25519HkdfSha256(), xwing: () => new XWing() };
  if (!kems[name]) throw new Error(`unknown KEM ${name}`);
  return new CipherSuite({ kem: kems[name](), kdf: new HkdfSha256(), aead: new Aes128Gcm() });
}

async function seal(suite, [publicKey, info, aad, plaintext, exporterContext]) {
  const recipientPublicKey = await suite.kem.deserializePublicKey(fromHex(publicKey));
  const sender = await suite.createSenderContext({ recipientPublicKey, info: fromHex(info) });
  const ciphertext = await sender.seal(fromHex(plaintext), fromHex(aad));
  const exported = await sender.export(fromHex(exporterContext), exportLength);
  return { enc: toHex(sender.enc), ciphertext: toHex(ciphertext), exported: toHex(exported) };
}

async function open(suite, [privateKey, enc, info, aad, ciphertext, exporterContext]) {
  const recipientKey = await suite.kem.deserializePrivateKey(fromHex(privateKey));
  const recipient = await suite.createRecipientContext({
    recipientKey,
    enc: fromHex(enc),
    info: fromHex(info),
  });
  const plaintext = await recipient.open(fromHex(ciphertext), fromHex(aad));
  const exported = await recipient.export(fromHex(exporterContext), exportLength);
  return { plaintext: toHex(plaintext), exported: toHex(exported) };
}

async function derive(suite, [ikm]) {
  const pair = await suite.kem.deriveKeyPair(fromHex(ikm));
  return {
    private_key: toHex(await suite.kem.serializePrivateKey(pair.privateKey)),
    public_key: toHex(await suite.kem.serializePublicKey(pair.publicKey)),
  };
}

const [command, kem, ...args] = process.argv.slice(2);
const commands = { seal, open, derive };
try {
  if (!commands[command]) throw new Error(`unknown command ${command}`);
  console.log(JSON.stringify(await commands[command](suiteFor(kem), args)));
} catch (error) {
  console.log(JSON.stringify({ error: `${error.name}: ${error.message}` }));
  process.exitCode = 1;
}
