#!/usr/bin/python3
"""Encodes the test payloads with Debian's cbor2, an independent CBOR writer: one line each,
its name and the encoding in hex. Python keeps a dict's insertion order and cbor2 writes the
shortest heads, which is the canonical form of the encrypted payload."""
import cbor2

ID = bytes(range(16))
AA = bytes([0xAA]) * 16
BB = bytes([0xBB]) * 16
KEY = bytes(range(32))
SHA = bytes(range(32, 64))


def file(upload, name, mime, **extra):
    out = {"upload": upload, "key": KEY, "size": 70000, "sha256": SHA, "name": name, "mime": mime}
    out.update(extra)
    return out


PAYLOADS = {
    "delete": {"v": 1, "id": ID, "at": 1700000000000, "b": {"t": "delete", "target": AA}},
    "text": {"v": 1, "id": ID, "at": -5, "b": {"t": "text", "text": "مرحبا @dana", "reply": AA,
             "mentions": [{"user": BB, "at": 6, "len": 5}, {"user": AA, "at": 0, "len": 1}]}},
    "files": {"v": 1, "id": ID, "at": 1, "b": {"t": "files", "files": [
        file(AA, "a.jpg", "image/jpeg", width=4000, height=3000,
             thumb=file(BB, "t.jpg", "image/jpeg", width=320, height=240)),
        file(BB, "v.m4a", "audio/mp4", duration_ms=5000000000, waveform=bytes([0, 255, 7]))],
        "caption": "two", "reply": BB, "voice": False}},
    "edit": {"v": 1, "id": ID, "at": 24, "b": {"t": "edit", "target": AA, "text": "fixed"}},
    "react": {"v": 1, "id": ID, "at": 256, "b": {"t": "react", "target": AA, "emoji": "👍",
              "on": False}},
    "poll": {"v": 1, "id": ID, "at": 65536, "b": {"t": "poll", "question": "Lunch?",
             "options": ["Yes", "No", "نعم"], "multi": True}},
    "vote": {"v": 1, "id": ID, "at": 4294967296, "b": {"t": "vote", "target": AA,
             "choices": [0, 2, 11]}},
    "link_preview": {"v": 1, "id": ID, "at": 7, "b": {"t": "link_preview", "target": AA,
                     "url": "https://example.org/a", "title": "A page", "site": "Example",
                     "image": bytes([0xFF, 0xD8, 0xFF, 0xE0]), "width": 1024, "height": 300}},
}

for name, payload in PAYLOADS.items():
    print(name, cbor2.dumps(payload).hex())
