// The other member of the MLS interop tests: an independent MLS implementation under node, driven
// by the C++ tests over JSON lines (one request on stdin, one answer on stdout; bytes as hex). It
// keeps its key packages and groups in memory for as long as it runs. A request names its
// operation in "op"; a failed one is answered { "error": text } and the driver goes on.
//   key_package {identity}                     → {key_package}   (an MLSMessage, kept to join with)
//   create_group {group, group_id, identity}   → {epoch}
//   add {group, key_packages, group_info?}     → {commit, welcome, group_info?, epoch, added, removed}
//   update {group, private?} / remove {group, leaf, private?}
//                                              → {commit, epoch, added, removed}
//   join {group, welcome, key_package}         → {epoch}
//   join_external {group, group_info, identity} → {commit, epoch}   (from outside, a new member)
//   propose {group, kind, leaf?, private?}     → {proposal}   (kind remove (of leaf), psk or reinit;
//                                                              kept by the group until committed)
//   process {group, message}                   → {kind, epoch, plaintext | added, removed, removed_from_group}
//   encrypt {group, plaintext}                 → {message}
//   decrypt {group, message}                   → {plaintext}
//   state {group}                              → {epoch, epoch_authenticator, members: [{leaf, identity}]}
//   group_info {group}                         → {group_info}
//   export {group, label, context, length}     → {secret}
// "group" is the test's name for a group; commits are public messages, sent with the ratchet tree.
import { createInterface } from "node:readline";
import {
  acceptAll,
  createApplicationMessage,
  createCommit,
  createGroup,
  createGroupInfoWithExternalPubAndRatchetTree,
  decodeMlsMessage,
  defaultCapabilities,
  defaultLifetime,
  emptyPskIndex,
  encodeMlsMessage,
  generateKeyPackage,
  getCiphersuiteFromName,
  getCiphersuiteImpl,
  createProposal,
  joinGroup,
  joinGroupExternal,
  mlsExporter,
  processMessage,
} from "ts-mls";
import { defaultClientConfig } from "ts-mls/clientConfig.js";

const suite = await getCiphersuiteImpl(getCiphersuiteFromName("MLS_128_DHKEMX25519_AES128GCM_SHA256_Ed25519"));

// The profile: private messages padded to 256 bytes (the nearest the library offers to a multiple
// of 256), five past epochs kept, an out-of-order window of 32 and a forward distance of 1000.
const clientConfig = {
  ...defaultClientConfig,
  paddingConfig: { kind: "padUntilLength", padUntilLength: 256 },
  keyRetentionConfig: {
    retainKeysForGenerations: 32,
    retainKeysForEpochs: 5,
    maximumForwardRatchetSteps: 1000,
  },
};

const fromHex = (hex) => {
  if (typeof hex !== "string" || !/^([0-9a-f]{2})*$/i.test(hex)) {
    throw new Error(`not hex: ${JSON.stringify(hex)}`);
  }
  return Uint8Array.from(Buffer.from(hex, "hex"));
};
const toHex = (bytes) => Buffer.from(bytes).toString("hex");
const encode = (message) => toHex(encodeMlsMessage({ version: "mls10", ...message }));

function decode(hex, ...wireformats) {
  const decoded = decodeMlsMessage(fromHex(hex), 0);
  if (!decoded) throw new Error("not an MLSMessage");
  const [message] = decoded;
  if (!wireformats.includes(message.wireformat)) {
    throw new Error(`a ${message.wireformat} where ${wireformats.join(" or ")} was expected`);
  }
  return message;
}

// Key packages made here, by their encoding, with their private keys until one is used to join.
const keyPackages = new Map();
// Groups by the name the test gives them.
const groups = new Map();

function groupNamed(name) {
  const state = groups.get(name);
  if (!state) throw new Error(`no group named ${JSON.stringify(name)}`);
  return state;
}

function newGroupName(name) {
  if (typeof name !== "string" || name === "") throw new Error("a group needs a name");
  if (groups.has(name)) throw new Error(`there is a group named ${JSON.stringify(name)} already`);
  return name;
}

async function makeKeyPackage(identity) {
  const credential = { credentialType: "basic", identity: fromHex(identity) };
  return generateKeyPackage(credential, defaultCapabilities(), defaultLifetime, [], suite);
}

// The occupied leaves of a group's tree, in leaf order.
function leaves(state) {
  const found = [];
  state.ratchetTree.forEach((node, index) => {
    if (index % 2 === 0 && node?.nodeType === "leaf") found.push({ leaf: index / 2, node: node.leaf });
  });
  return found;
}

// What a commit changed in the membership: the leaves that hold another member than before.
function membershipChange(before, after) {
  const key = ({ node }) => toHex(node.signaturePublicKey);
  const was = new Map(leaves(before).map((entry) => [entry.leaf, key(entry)]));
  const is = new Map(leaves(after).map((entry) => [entry.leaf, key(entry)]));
  return {
    added: [...is].filter(([leaf, member]) => was.get(leaf) !== member).map(([leaf]) => leaf),
    removed: [...was].filter(([leaf, member]) => is.get(leaf) !== member).map(([leaf]) => leaf),
  };
}

// A commit of our own, as a public message (a private one when asked) with the ratchet tree in
// its Welcome; the group moves to the new epoch at once.
async function commit(name, proposals, withGroupInfo, asPrivate = false) {
  const before = groupNamed(name);
  const result = await createCommit(
    { state: before, cipherSuite: suite },
    { extraProposals: proposals, wireAsPublicMessage: !asPrivate, ratchetTreeExtension: true },
  );
  groups.set(name, result.newState);
  const answer = {
    commit: toHex(encodeMlsMessage(result.commit)),
    epoch: Number(result.newState.groupContext.epoch),
    ...membershipChange(before, result.newState),
  };
  if (result.welcome) answer.welcome = encode({ wireformat: "mls_welcome", welcome: result.welcome });
  if (withGroupInfo) answer.group_info = await groupInfo(result.newState);
  return answer;
}

async function groupInfo(state) {
  const info = await createGroupInfoWithExternalPubAndRatchetTree(state, [], suite);
  return encode({ wireformat: "mls_group_info", groupInfo: info });
}

const operations = {
  async key_package({ identity }) {
    const made = await makeKeyPackage(identity);
    const encoded = encode({ wireformat: "mls_key_package", keyPackage: made.publicPackage });
    keyPackages.set(encoded, made);
    return { key_package: encoded };
  },

  async create_group({ group, group_id, identity }) {
    const name = newGroupName(group);
    const own = await makeKeyPackage(identity);
    groups.set(
      name,
      await createGroup(fromHex(group_id), own.publicPackage, own.privatePackage, [], suite, clientConfig),
    );
    return { epoch: 0 };
  },

  async add({ group, key_packages, group_info }) {
    if (!Array.isArray(key_packages) || key_packages.length === 0) {
      throw new Error("add needs key packages");
    }
    const proposals = key_packages.map((hex) => ({
      proposalType: "add",
      add: { keyPackage: decode(hex, "mls_key_package").keyPackage },
    }));
    return commit(group, proposals, group_info === true);
  },

  async update({ group, private: asPrivate }) {
    return commit(group, [], false, asPrivate === true);
  },

  async remove({ group, leaf, private: asPrivate }) {
    if (!Number.isInteger(leaf) || leaf < 0) throw new Error(`not a leaf index: ${leaf}`);
    const proposals = [{ proposalType: "remove", remove: { removed: leaf } }];
    return commit(group, proposals, false, asPrivate === true);
  },

  async join({ group, welcome, key_package }) {
    const name = newGroupName(group);
    const own = keyPackages.get(key_package);
    if (!own) throw new Error("no key package of ours with that encoding");
    const message = decode(welcome, "mls_welcome");
    const state = await joinGroup(
      message.welcome,
      own.publicPackage,
      own.privatePackage,
      emptyPskIndex,
      suite,
      undefined,
      undefined,
      clientConfig,
    );
    keyPackages.delete(key_package);
    groups.set(name, state);
    return { epoch: Number(state.groupContext.epoch) };
  },

  async join_external({ group, group_info, identity }) {
    const name = newGroupName(group);
    const own = await makeKeyPackage(identity);
    const info = decode(group_info, "mls_group_info").groupInfo;
    const result = await joinGroupExternal(
      info,
      own.publicPackage,
      own.privatePackage,
      false,
      suite,
      undefined,
      clientConfig,
    );
    groups.set(name, result.newState);
    return {
      commit: encode({ wireformat: "mls_public_message", publicMessage: result.publicMessage }),
      epoch: Number(result.newState.groupContext.epoch),
    };
  },

  async propose({ group, kind, leaf, private: asPrivate }) {
    const state = groupNamed(group);
    const proposals = {
      remove: () => {
        if (!Number.isInteger(leaf) || leaf < 0) throw new Error(`not a leaf index: ${leaf}`);
        return { proposalType: "remove", remove: { removed: leaf } };
      },
      psk: () => ({
        proposalType: "psk",
        psk: {
          preSharedKeyId: {
            psktype: "external",
            pskId: new TextEncoder().encode("a key shared elsewhere"),
            pskNonce: crypto.getRandomValues(new Uint8Array(32)),
          },
        },
      }),
      reinit: () => ({
        proposalType: "reinit",
        reinit: {
          groupId: state.groupContext.groupId,
          version: "mls10",
          cipherSuite: "MLS_128_DHKEMX25519_AES128GCM_SHA256_Ed25519",
          extensions: [],
        },
      }),
    };
    if (!Object.hasOwn(proposals, kind)) throw new Error(`no proposal of kind ${JSON.stringify(kind)}`);
    const result = await createProposal(state, asPrivate !== true, proposals[kind](), suite);
    groups.set(group, result.newState);
    return { proposal: toHex(encodeMlsMessage(result.message)) };
  },

  async process({ group, message }) {
    const before = groupNamed(group);
    const incoming = decode(message, "mls_public_message", "mls_private_message");
    const result = await processMessage(incoming, before, emptyPskIndex, acceptAll, suite);
    groups.set(group, result.newState);
    const epoch = Number(result.newState.groupContext.epoch);
    if (result.kind === "applicationMessage") {
      return { kind: "application", epoch, plaintext: toHex(result.message) };
    }
    // A member removed by a commit stays in the epoch it was removed from.
    const removedFromGroup = result.newState.groupActiveState.kind === "removedFromGroup";
    const committed = removedFromGroup || epoch !== Number(before.groupContext.epoch);
    return {
      kind: committed ? "commit" : "proposal",
      epoch,
      ...membershipChange(before, result.newState),
      removed_from_group: removedFromGroup,
    };
  },

  async encrypt({ group, plaintext }) {
    const result = await createApplicationMessage(groupNamed(group), fromHex(plaintext), suite);
    groups.set(group, result.newState);
    return { message: encode({ wireformat: "mls_private_message", privateMessage: result.privateMessage }) };
  },

  async decrypt({ group, message }) {
    const answer = await operations.process({ group, message });
    if (answer.kind !== "application") throw new Error(`a ${answer.kind}, not an application message`);
    return { plaintext: answer.plaintext };
  },

  async state({ group }) {
    const state = groupNamed(group);
    return {
      epoch: Number(state.groupContext.epoch),
      epoch_authenticator: toHex(state.keySchedule.epochAuthenticator),
      members: leaves(state).map(({ leaf, node }) => ({
        leaf,
        identity: toHex(node.credential.identity),
      })),
    };
  },

  async group_info({ group }) {
    return { group_info: await groupInfo(groupNamed(group)) };
  },

  async export({ group, label, context, length }) {
    if (typeof label !== "string") throw new Error("an export needs a label");
    if (!Number.isInteger(length) || length < 0) throw new Error(`not a length: ${length}`);
    const state = groupNamed(group);
    const secret = await mlsExporter(state.keySchedule.exporterSecret, label, fromHex(context), length, suite);
    return { secret: toHex(secret) };
  },
};

async function answer(line) {
  try {
    const request = JSON.parse(line);
    const operation = Object.hasOwn(operations, request?.op) ? operations[request.op] : undefined;
    if (!operation) throw new Error(`unknown operation ${JSON.stringify(request?.op)}`);
    return await operation(request);
  } catch (error) {
    return { error: `${error.name}: ${error.message}` };
  }
}

// One request at a time, in order: each answer is written before the next line is read.
for await (const line of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
  if (line.trim() === "") continue;
  process.stdout.write(`${JSON.stringify(await answer(line))}\n`);
}
