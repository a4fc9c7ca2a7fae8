#!/usr/bin/python3
"""A call's media keys worked out with Python's own hashlib and hmac alone, beside the client's.

From a fixed exporter secret: the MLS exporter of RFC 9420 (section 8.5, SHA-256) under the call
base-key label with the call id text as context gives the base key, and HMAC-SHA256 under the base
key over the call sender label and a device id text gives that device's key. Prints
"name = value" lines, hexadecimal for bytes.
"""
import hashlib
import hmac

BASE_KEY_LABEL = b"qz call base key v1"
SENDER_LABEL = b"qz call sender v1"
EXPORTER_SECRET = bytes(range(0x40, 0x60))
CALL_ID = b"9b2f6a1e-4c3d-4e5f-8a7b-6c5d4e3f2a1b"
DEVICES = [b"7c9e6679-7425-40de-944b-e07fc1f90ae7", b"00000000-0000-4000-8000-0000000000b1"]


def varint(n):
    assert n < 64
    return bytes([n])


def expand(prk, info, length):
    out, block, counter = b"", b"", 1
    while len(out) < length:
        block = hmac.new(prk, block + info + bytes([counter]), hashlib.sha256).digest()
        out += block
        counter += 1
    return out[:length]


def expand_with_label(secret, label, context, length):
    full = b"MLS 1.0 " + label
    info = length.to_bytes(2, "big") + varint(len(full)) + full + varint(len(context)) + context
    return expand(secret, info, length)


def exporter(secret, label, context, length):
    derived = expand_with_label(secret, label, b"", 32)
    return expand_with_label(derived, b"exported", hashlib.sha256(context).digest(), length)


base = exporter(EXPORTER_SECRET, BASE_KEY_LABEL, CALL_ID, 32)
print("exporter_secret =", EXPORTER_SECRET.hex())
print("call_id =", CALL_ID.decode())
print("base_key =", base.hex())
for device in DEVICES:
    print("device =", device.decode())
    print("device_key =", hmac.new(base, SENDER_LABEL + device, hashlib.sha256).hexdigest())
