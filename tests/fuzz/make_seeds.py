#!/usr/bin/env python3
"""Writes the seed corpus of the decoder fuzz target into seeds/.

Each seed is the fuzz case layout of decoder_fuzz_entry.h (mode byte, piece
byte, segment sizes) followed by a small hand-built stream: valid ones in
both modes, and damaged ones (cut short, bad headers, bad references).

With --kq5stream PATH (and --corpus DIR, the shared corpus) it also writes
streams of small corpus files made by the encoder's cost parse, through
kq5stream encode --passes: the choices the greedy parse never makes (shorter
copies, slot-length copies of other slots).

    python3 tests/fuzz/make_seeds.py --kq5stream build/release/bin/kq5stream \
        --corpus ../shared/corpus
"""
import argparse
import os
import random
import subprocess
import tempfile


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def assign_codes(lengths):
    """Longest codes first, equal lengths by increasing symbol."""
    codes = [0] * len(lengths)
    code = 0
    for length in range(32, 0, -1):
        for s, l in enumerate(lengths):
            if l == length:
                codes[s] = code >> (32 - length)
                code += 1 << (32 - length)
    return codes


class Stream:
    def __init__(self, main_lengths, length_lengths, slot_count):
        self.d = slot_count
        self.main = (main_lengths, assign_codes(main_lengths))
        self.length = (length_lengths, assign_codes(length_lengths))
        self.out = BitWriter()
        for l in main_lengths + length_lengths:
            self.out.put(l, 5)

    def symbol(self, s):
        self.out.put(self.main[1][s], self.main[0][s])

    def literal(self, byte):
        self.symbol(2 * self.d + byte)

    def coded_copy(self, k, value):
        self.symbol(k)
        if value < 127:
            self.out.put(self.length[1][value], self.length[0][value])
        else:
            self.out.put(self.length[1][127], self.length[0][127])
            self.out.put(value.bit_length() - 1, 5)
            self.out.put(value, value.bit_length())

    def slot_copy(self, k):
        self.symbol(self.d + k)


def normal_tables():
    # The code lengths an encoder gives the symbols of ABCABCABCX.
    main = [13] * 503 + [12] * 265
    for s in (255, 578, 579):
        main[s] = 3
    for s in (577, 600):
        main[s] = 2
    lengths = [8] * 128
    lengths[3] = 1
    lengths[127] = 7
    return main, lengths


def large_tables():
    return [11] * 512 + [10] * 768, [7] * 128


def case(mode, segments, stream, piece=0):
    head = bytes([mode | (len(segments) - 1) << 5, piece])
    return head + b"".join(s.to_bytes(2, "big") for s in segments) + stream


def abc(stream):
    for byte in b"ABCA":
        stream.literal(byte)
    stream.coded_copy(255, 3)
    stream.literal(ord("X"))


# name, corpus file, mode byte bits (1 largeMode, 2 fullUpdate), segments,
# passes.
COST_PARSE_SEEDS = [
    ("cost_parse_grammar", "canterbury/grammar.lsp", 0, [3721], 2),
    ("cost_parse_grammar_both_modes", "canterbury/grammar.lsp", 3, [3721], 2),
    ("cost_parse_xargs_large", "canterbury/xargs.1", 1, [4227], 3),
    ("cost_parse_fields_full_update", "canterbury/fields.c", 2, [8000, 3150], 2),
]


def cost_parse_seeds(tool, corpus):
    seeds = {}
    with tempfile.TemporaryDirectory() as work:
        for name, path, mode, segments, passes in COST_PARSE_SEEDS:
            out = os.path.join(work, name)
            command = [tool, "encode", "--passes", str(passes),
                       "--segments", ",".join(map(str, segments))]
            if mode & 1:
                command.append("--large")
            if mode & 2:
                command.append("--full-update")
            subprocess.run(command + [os.path.join(corpus, path), out], check=True)
            with open(out, "rb") as f:
                seeds[name] = case(mode, segments, f.read())
    return seeds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kq5stream")
    parser.add_argument("--corpus")
    args = parser.parse_args()
    seeds = {}
    s = Stream(*normal_tables(), 256)
    abc(s)
    abc_stream = s.out.data()
    seeds["abc_normal"] = case(0, [10], abc_stream)
    seeds["abc_full_update"] = case(2, [10], abc_stream)
    seeds["abc_area_9"] = case(0, [9], abc_stream)
    seeds["abc_area_8"] = case(0, [8], abc_stream)
    seeds["abc_in_pieces"] = case(4, [10], abc_stream, piece=6)
    seeds["abc_cut_in_header"] = case(0, [10], abc_stream[:300])
    seeds["abc_cut_in_symbols"] = case(0, [10], abc_stream[:560])

    s = Stream(*normal_tables(), 256)
    abc(s)
    abc(s)
    seeds["abc_two_segments"] = case(2, [10, 10], s.out.data())

    # A run of 202 bytes: two literals, then an escaped length value of 198.
    s = Stream(*normal_tables(), 256)
    s.literal(ord("a"))
    s.literal(ord("a"))
    s.coded_copy(255, 198)
    seeds["escape_run"] = case(0, [202], s.out.data())

    # Large mode: literals and both copy kinds, segments of 12 and 0 bytes.
    s = Stream(*large_tables(), 512)
    for byte in b"xABCDyA":
        s.literal(byte)
    s.coded_copy(511, 1)
    s.literal(ord("z"))
    s.literal(ord("A"))
    s.slot_copy(511)
    seeds["large_slot_copy"] = case(3, [15, 0], s.out.data())

    # A copy as the first step names an empty slot.
    s = Stream(*normal_tables(), 256)
    s.coded_copy(255, 3)
    seeds["copy_first"] = case(0, [10], s.out.data())

    # Headers that form no complete code.
    seeds["empty_stream"] = case(1, [40], b"")
    rng = random.Random(3)
    seeds["random_header"] = case(2, [300], bytes(rng.randrange(256) for _ in range(900)))
    seeds["ones_header"] = case(0, [64], b"\xff" * 700)

    if args.kq5stream:
        seeds.update(cost_parse_seeds(args.kq5stream, args.corpus))

    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
    os.makedirs(here, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
