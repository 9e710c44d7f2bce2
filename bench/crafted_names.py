#!/usr/bin/python3
"""Writes two archives of 2**15 empty members with 240-byte names: one whose names all hash
alike under libstdc++'s std::hash on 64-bit systems, whatever its seed, and one of random
names. A table of names keyed by that hash takes quadratic time on the first.

Each name is 15 blocks of 16 bytes, each block one of a pair that leave the hash's state
alike: the second word of a block undoes the top bit that the first one flips.

Usage: bench/crafted_names.py CRAFTED.zrq RANDOM.zrq
"""
import random
import struct
import sys

MASK = (1 << 64) - 1
MUL = (0xC6A4A793 << 32) + 0x5BD1E995
MUL_INVERSE = pow(MUL, -1, 1 << 64)
TOP = 1 << 63
BLOCKS = 15
# No 0 byte, no separator, no ':' (a drive form in the second place), no '.' or space
# (dropped at a part's end by Windows rules).
BANNED = set(b"\0/\\:. ")


def mixed(word):  # what one 8-byte word adds to the state
    v = (word * MUL) & MASK
    return ((v ^ (v >> 47)) * MUL) & MASK


def unmixed(value):
    v = (value * MUL_INVERSE) & MASK
    return ((v ^ (v >> 47)) * MUL_INVERSE) & MASK


def usable(word):
    return not any(b in BANNED for b in word.to_bytes(8, "little"))


def block_pair(rng):
    while True:
        a = [rng.getrandbits(64) for _ in range(2)]
        b = [unmixed(mixed(w) ^ TOP) for w in a]
        if all(usable(w) for w in a + b):
            return [struct.pack("<QQ", *a), struct.pack("<QQ", *b)]


def archive(names):
    directory = b"".join(name + b"\0" + struct.pack("<I", 0) for name in names)
    return b"VXBG" + struct.pack("<I", len(directory)) + directory


def main():
    rng = random.Random(2026)
    pairs = [block_pair(rng) for _ in range(BLOCKS)]
    crafted = [
        b"".join(pairs[i][(n >> i) & 1] for i in range(BLOCKS)) for n in range(1 << BLOCKS)
    ]
    allowed = bytes(b for b in range(1, 256) if b not in BANNED)
    plain = [bytes(rng.choice(allowed) for _ in range(16 * BLOCKS)) for _ in range(1 << BLOCKS)]
    for path, names in zip(sys.argv[1:3], (crafted, plain)):
        with open(path, "wb") as out:
            out.write(archive(names))


if __name__ == "__main__":
    main()
