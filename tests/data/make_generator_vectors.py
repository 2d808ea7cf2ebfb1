#!/usr/bin/env python3
"""Recomputes the known answers of the seeded generator and of the key list build.

Written apart from the program, from the generator's definition (format v1) and the
build's steps: BLAKE2b comes from Python's hashlib, ChaCha20 is written here from RFC 8439
and checked against the RFC's own test vectors (and against the `cryptography` package
when it is installed). Decimal texts become doubles through Python's float(), which rounds
correctly.

    python3 tests/data/make_generator_vectors.py

rewrites generator_vectors.txt and list_build_vectors.txt beside this script.
"""

import hashlib
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
MASK = 0xFFFFFFFF

# --- ChaCha20, RFC 8439 section 2 -------------------------------------------------------


def rotl(value, count):
    return ((value << count) & MASK) | (value >> (32 - count))


def quarter_round(s, a, b, c, d):
    s[a] = (s[a] + s[b]) & MASK
    s[d] = rotl(s[d] ^ s[a], 16)
    s[c] = (s[c] + s[d]) & MASK
    s[b] = rotl(s[b] ^ s[c], 12)
    s[a] = (s[a] + s[b]) & MASK
    s[d] = rotl(s[d] ^ s[a], 8)
    s[c] = (s[c] + s[d]) & MASK
    s[b] = rotl(s[b] ^ s[c], 7)


def chacha20_block(key, counter, nonce):
    state = ([0x61707865, 0x3320646E, 0x79622D32, 0x6B206574] +
             list(struct.unpack("<8I", key)) + [counter] + list(struct.unpack("<3I", nonce)))
    work = list(state)
    for _ in range(10):
        quarter_round(work, 0, 4, 8, 12)
        quarter_round(work, 1, 5, 9, 13)
        quarter_round(work, 2, 6, 10, 14)
        quarter_round(work, 3, 7, 11, 15)
        quarter_round(work, 0, 5, 10, 15)
        quarter_round(work, 1, 6, 11, 12)
        quarter_round(work, 2, 7, 8, 13)
        quarter_round(work, 3, 4, 9, 14)
    return struct.pack("<16I", *[(w + s) & MASK for w, s in zip(work, state)])


def check_chacha20():
    # RFC 8439, 2.3.2: the block function test vector.
    block = chacha20_block(bytes(range(32)), 1, bytes.fromhex("000000090000004a00000000"))
    assert block.hex() == ("10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                           "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e")
    # RFC 8439, A.1 test vector #1: zero key, zero nonce, block counter 0.
    block = chacha20_block(bytes(32), 0, bytes(12))
    assert block.hex() == ("76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
                           "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586")
    try:
        from cryptography.hazmat.primitives.ciphers import Cipher, algorithms
    except ImportError:
        return
    key = hashlib.sha256(b"cross-check").digest()
    # That package takes the 32-bit block counter (little-endian) followed by the nonce.
    cipher = Cipher(algorithms.ChaCha20(key, bytes(16)), mode=None).encryptor()
    theirs = cipher.update(bytes(64 * 5))
    ours = b"".join(chacha20_block(key, n, bytes(12)) for n in range(5))
    assert theirs == ours


# --- The seeded generator, format v1 ----------------------------------------------------


class Generator:
    def __init__(self, seed):
        if seed == 0:
            seed = 0.0  # -0.0 is taken as +0.0
        material = b"TOBREL-RND-1" + struct.pack("<d", seed)
        self.key = hashlib.blake2b(material, digest_size=32).digest()
        self.counter = 0
        self.stream = b""
        self.position = 0

    def next_integer(self):
        while len(self.stream) - self.position < 3:
            self.stream = self.stream[self.position:] + chacha20_block(
                self.key, self.counter, bytes(12))
            self.position = 0
            self.counter += 1
        s0, s1, s2 = self.stream[self.position:self.position + 3]
        self.position += 3
        return s0 + 256 * s1 + 65536 * s2

    def next_digit(self):
        # floor(r * 10 + 48) with r = u / 2^24; every step is exact in double precision.
        return (self.next_integer() * 10) >> 24


def double_bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


# --- The key list build -----------------------------------------------------------------

LETTER_DIGITS = {
    "a": 6, "b": 8, "c": 2, "d": 2, "e": 5, "f": 4, "g": 4, "h": 2, "i": 7, "j": 9,
    "k": 8, "l": 1, "m": 3, "n": 4, "o": 0, "p": 1, "q": 3, "r": 9, "s": 8, "t": 3,
    "u": 8, "v": 9, "w": 8, "x": 4, "y": 9, "z": 9,
}


def value_of(digits):
    return int(digits) if digits else 0


def build(text, position):
    """Returns the working values and the key list bytes of one build, or None when the
    text is too short."""
    place = 5 if position == 0 else position + 505
    if len(text) - place < 500:
        return None
    window = text[place - 1:place - 1 + 500]
    digits = "".join(str(LETTER_DIGITS[chr(c)]) for c in window if chr(c) in LETTER_DIGITS)
    d5, d8 = digits[4:5], digits[7:8]
    a = min(value_of(d5) + 1, 9)
    b = min(value_of(d8) + 1, 9)
    start = a + b
    length = value_of("2" + d8 + d5) if start % 2 else value_of("2" + d5 + d8)
    stretch = digits[start - 1:start - 1 + length]
    seed = float(stretch) if stretch else 0.0
    generator = Generator(seed)
    lines = []
    for _ in range(500):
        c1 = generator.next_digit()
        c2 = generator.next_digit()
        count = 200 + 10 * c1 + c2
        lines.append("".join(str(generator.next_digit()) for _ in range(count)))
    key_list = "".join(line + "\r\n" for line in lines).encode("ascii")
    return place, len(digits), start, length, seed, key_list


# --- Output -----------------------------------------------------------------------------

SEEDS = [
    "0",
    "-0",
    "1",
    "-1",
    "12345.5",
    "0.1",
    # A seed the size of a key: 299 digits.
    "8" + "".join(str((7 * i + 3) % 10) for i in range(298)),
    # 2^53 + 1, halfway between two doubles: the conversion must round to even.
    "9007199254740993",
]

# (seed index, first draw, number of draws): the opening draws of every seed, and for one
# seed runs of draws much later in its stream, as far as a whole key list goes.
LATER_RUNS = [(2, 1000, 60), (6, 4090, 20), (6, 150480, 20)]


def generator_vectors():
    out = [
        "# Known answers of the seeded generator, format v1, made by make_generator_vectors.py.",
        "# Each line: the seed as text; the bits of its double in hex (what the text's numeric",
        "# value must give); the 0-based index of the first draw; then the draws as integers u.",
    ]
    for text in SEEDS:
        seed = float(text)
        generator = Generator(seed)
        draws = [generator.next_integer() for _ in range(48)]
        out.append(f"{text} {double_bits(seed):016x} 0 " + " ".join(map(str, draws)))
    for index, first, count in LATER_RUNS:
        text = SEEDS[index]
        generator = Generator(float(text))
        for _ in range(first):
            generator.next_integer()
        draws = [generator.next_integer() for _ in range(count)]
        out.append(f"{text} {double_bits(float(text)):016x} {first} " + " ".join(map(str, draws)))
    return "\n".join(out) + "\n"


ARCHIVES = [("archive_sample.txt", [0, 5, 510]), ("archive_capitals.txt", [0])]


def list_build_vectors():
    out = [
        "# Known answers of the key list build, made by make_generator_vectors.py.",
        "# Each line: the archive text (a file beside this one); the number in the position",
        "# file; the place of the window; the length of the digit string; the start and length",
        "# of the seed stretch; the bits of ListSeed in hex; the SHA-256 of the key list file.",
    ]
    for name, positions in ARCHIVES:
        text = (HERE / name).read_bytes()
        for position in positions:
            place, digits, start, length, seed, key_list = build(text, position)
            digest = hashlib.sha256(key_list).hexdigest()
            out.append(f"{name} {position} {place} {digits} {start} {length} "
                       f"{double_bits(seed):016x} {digest}")
    return "\n".join(out) + "\n"


def main():
    check_chacha20()
    (HERE / "generator_vectors.txt").write_text(generator_vectors(), newline="\n")
    (HERE / "list_build_vectors.txt").write_text(list_build_vectors(), newline="\n")


if __name__ == "__main__":
    main()
