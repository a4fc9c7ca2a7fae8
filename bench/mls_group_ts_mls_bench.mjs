// The independent MLS implementation's side of the group-creation benchmark, under node: a group
// of 100 members made from key packages (the group created, then one commit adding the other 99,
// with its Welcome and the ratchet tree in it), beside the primitives it rests on, measured in the
// same run with the library's own suite-1 primitives: one HPKE seal of a joiner's group secrets
// and one Ed25519 signature. Prints each run, the medians and the creation as a multiple of 100
// seals and signatures, which holds on a busy machine where the times themselves do not.
// Usage: node bench/mls_group_ts_mls_bench.mjs [--runs N] [--members N]
//   (defaults: 5 runs, 100 members; the MLS peer's packages, installed by scripts/setup)
import { createRequire } from "node:module";
import { performance } from "node:perf_hooks";
import { pathToFileURL } from "node:url";

const options = { runs: 5, members: 100 };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const name = args[i].replace(/^--/, "");
  const value = Number(args[i + 1]);
  if (!(name in options) || !Number.isInteger(value) || value < (name === "members" ? 2 : 1)) {
    console.error("usage: node bench/mls_group_ts_mls_bench.mjs [--runs N] [--members N]");
    process.exit(2);
  }
  options[name] = value;
}

const peer = createRequire(new URL("../tests/chat-e2e/mls/peer/package.json", import.meta.url));
let mls;
try {
  mls = await import(pathToFileURL(peer.resolve("ts-mls")).href);
} catch {
  console.error("the MLS peer's packages are missing: run scripts/setup");
  process.exit(1);
}

const suite = await mls.getCiphersuiteImpl(mls.getCiphersuiteFromName("MLS_128_DHKEMX25519_AES128GCM_SHA256_Ed25519"));
const groupSecretsSize = 70; // joiner secret, an optional path secret and an empty PSK list
const signedSize = 256; // about the GroupInfo a commit signs

async function keyPackage(name) {
  const credential = { credentialType: "basic", identity: new TextEncoder().encode(name) };
  return mls.generateKeyPackage(credential, mls.defaultCapabilities(), mls.defaultLifetime, [], suite);
}

// Milliseconds for one group of `members`, its key packages made beforehand.
async function createGroupOnce(members) {
  const founder = await keyPackage("member 0");
  const others = [];
  for (let i = 1; i < members; ++i) others.push((await keyPackage(`member ${i}`)).publicPackage);
  const proposals = others.map((keyPackage) => ({ proposalType: "add", add: { keyPackage } }));
  const groupId = crypto.getRandomValues(new Uint8Array(16));

  const start = performance.now();
  const state = await mls.createGroup(groupId, founder.publicPackage, founder.privatePackage, [], suite);
  const result = await mls.createCommit(
    { state, cipherSuite: suite },
    { extraProposals: proposals, wireAsPublicMessage: true, ratchetTreeExtension: true },
  );
  const elapsed = performance.now() - start;
  if (!result.welcome || result.welcome.secrets.length !== members - 1) {
    throw new Error("the commit did not welcome every new member");
  }
  return elapsed;
}

// Milliseconds for `count` HPKE seals and for as many signatures, in the library's primitives.
async function sealsAndSignaturesOnce(count) {
  const recipients = [];
  for (let i = 0; i < count; ++i) recipients.push((await suite.hpke.generateKeyPair()).publicKey);
  const signer = await suite.signature.keygen();
  const plaintext = new Uint8Array(groupSecretsSize).fill(7);
  const info = new Uint8Array(32).fill(1);
  const signed = new Uint8Array(signedSize).fill(9);

  const start = performance.now();
  for (const publicKey of recipients) await suite.hpke.seal(publicKey, plaintext, info, new Uint8Array());
  const sealed = performance.now();
  for (let i = 0; i < count; ++i) await suite.signature.sign(signer.signKey, signed);
  return { seals: sealed - start, signatures: performance.now() - sealed };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const creations = [];
const seals = [];
const signatures = [];
// One warm-up of each, left out, so that the first run does not carry the engine's compilation.
await createGroupOnce(Math.min(options.members, 10));
await sealsAndSignaturesOnce(10);
for (let run = 1; run <= options.runs; ++run) {
  const creation = await createGroupOnce(options.members);
  const anchor = await sealsAndSignaturesOnce(options.members);
  creations.push(creation);
  seals.push(anchor.seals);
  signatures.push(anchor.signatures);
  console.log(
    `run ${run}: group of ${options.members} created in ${creation.toFixed(1)} ms; ` +
      `${options.members} HPKE seals in ${anchor.seals.toFixed(1)} ms, ` +
      `${options.members} signatures in ${anchor.signatures.toFixed(1)} ms`,
  );
}
const creation = median(creations);
const seal = median(seals) / options.members;
const signature = median(signatures) / options.members;
console.log(`ts-mls ${peer("./package.json").dependencies["ts-mls"]}, node ${process.versions.node}, suite 1`);
console.log(`median group creation (${options.members} members): ${creation.toFixed(1)} ms`);
console.log(`median HPKE seal: ${(seal * 1000).toFixed(1)} µs, signature: ${(signature * 1000).toFixed(1)} µs`);
const anchor = options.members * (seal + signature);
console.log(`group creation / ${options.members} (HPKE seal + signature): ${(creation / anchor).toFixed(2)}`);
