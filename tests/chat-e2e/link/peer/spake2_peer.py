#!/usr/bin/python3
# The other side of the SPAKE2 interop tests: Debian's python3-spake2. It reads one JSON request
# from the file named by its argument and prints one JSON line; bytes are hex.
#   {"command": "answer", "side": "A" or "B", "password", "id_a", "id_b", "peer_message",
#    "entropy" (optional, 64 bytes)}   -> {"message", "key"}, or {"message", "refused"} naming
#                                         the exception it refused the peer's message with
#   {"command": "elements"}                    -> {"m", "n"}
import json
import sys

from spake2 import SPAKE2_A, SPAKE2_B
from spake2.parameters.ed25519 import ParamsEd25519


def answer(request):
    side = {"A": SPAKE2_A, "B": SPAKE2_B}[request["side"]]
    options = {}
    if request.get("entropy"):
        entropy = bytes.fromhex(request["entropy"])
        options["entropy_f"] = lambda count: entropy[:count]
    exchange = side(bytes.fromhex(request["password"]), idA=bytes.fromhex(request["id_a"]),
                    idB=bytes.fromhex(request["id_b"]), **options)
    message = exchange.start()
    try:
        key = exchange.finish(bytes.fromhex(request["peer_message"]))
    except Exception as error:  # the package refuses with several exception types
        return {"message": message.hex(), "refused": type(error).__name__}
    return {"message": message.hex(), "key": key.hex()}


def elements(_request):
    return {"m": ParamsEd25519.M.to_bytes().hex(), "n": ParamsEd25519.N.to_bytes().hex()}


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        request = json.load(file)
    commands = {"answer": answer, "elements": elements}
    print(json.dumps(commands[request["command"]](request)))


if __name__ == "__main__":
    main()
