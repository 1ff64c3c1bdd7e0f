#!/usr/bin/python3
"""Compares the engine's code page 1251 table with Python's own cp1251 codec, byte for byte.

TABLE is the program that prints the engine's table (tests/core/cp1251_table.cpp): for each byte,
the characters it decodes to and the bytes they encode back to. Every byte must decode to the
character Python gives and encode back to itself; the one byte Python leaves undefined (0x98) must
decode to U+FFFD, which encodes to '?'. Exit status 1 lists the differences. A table built for
another system is run through EMULATOR (wine for the Windows build).

    /usr/bin/python3 scripts/cp1251_crosscheck.py [EMULATOR] TABLE
"""
import subprocess
import sys


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = subprocess.run(argv[1:], check=True, capture_output=True, text=True).stdout
    rows = [line.split("\t") for line in out.splitlines()]
    problems = []
    if [int(r[0], 16) for r in rows] != list(range(256)):
        problems.append("the table does not list the bytes 00..FF in order")
    for byte_hex, decoded_hex, encoded_hex in rows:
        byte = int(byte_hex, 16)
        try:
            expected = bytes([byte]).decode("cp1251")
            back = byte_hex
        except UnicodeDecodeError:
            expected, back = "\ufffd", "3F"
        decoded = "".join(chr(int(c, 16)) for c in decoded_hex.split())
        if decoded != expected:
            problems.append(f"byte {byte_hex}: the engine reads U+{ord(decoded[0]) if decoded else 0:04X}"
                            f" ({decoded_hex}), cp1251 reads U+{ord(expected):04X}")
        if encoded_hex != back:
            problems.append(f"byte {byte_hex}: its character is written back as {encoded_hex}, not {back}")
    for problem in problems:
        print("cp1251: " + problem, file=sys.stderr)
    if problems:
        return 1
    print("cp1251: all 256 bytes agree with Python's codec both ways")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
