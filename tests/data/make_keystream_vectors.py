#!/usr/bin/env python3
"""Recomputes the known key bytes of the message keystream.

Written apart from the program: the generator comes from tests/data/make_generator_vectors.py
(BLAKE2b from hashlib, ChaCha20 from RFC 8439); a key byte is V1 ^ V2 ^ V3 ^ V4 with
Vi = floor(ri * 255) + 1, after which a fifth draw (the pairing selector) is skipped.

    python3 tests/data/make_keystream_vectors.py

rewrites keystream_vectors.txt beside this script.
"""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from make_generator_vectors import Generator  # noqa: E402

KEY_LINE = ("3141592653589793238462643383279502884197169399375105820974944592307816406286"
            "2089986280348253421170679821480865132823066470938446095505822317253594081284"
            "8111745028410270193852110555964462294895493038196442881097566593344612847564"
            "8233786783165271201909")


def key_bytes(seed, count):
    generator = Generator(seed)
    result = []
    for _ in range(count):
        parts = [((generator.next_integer() * 255) >> 24) + 1 for _ in range(4)]
        generator.next_integer()  # the selector
        result.append(parts[0] ^ parts[1] ^ parts[2] ^ parts[3])
    return result


def main():
    lines = ["# Known key bytes of the message keystream, made by make_keystream_vectors.py.",
             "# Each line: the key line (or seed) as text, then the first key bytes."]
    for text in ["12345.5", "1", KEY_LINE]:
        lines.append(text + " " + " ".join(str(b) for b in key_bytes(float(text), 40)))
    (HERE / "keystream_vectors.txt").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
