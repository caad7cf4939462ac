#!/usr/bin/env python3
"""Writes tests/model/data/cp949-table.txt: every two-byte code of code page
949 with the character it stands for, the reference the conversion table test
checks both ways on every platform.

The codes come from Python's own cp949 codec, an implementation independent
of both ICU (Linux) and Windows' conversion. Python leaves out the two rows
of user-defined characters, C9A1-C9FE and FEA1-FEFE, which Windows and ICU's
windows-949 both map in order onto the private use characters U+E000-U+E0BB;
they are added here by that rule.

Run from the repository's root: python3 scripts/make_cp949_table.py
"""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "tests/model/data/cp949-table.txt"


def codes():
    table = {}
    for lead in range(0x81, 0xFF):
        for trail in range(0x00, 0x100):
            try:
                text = bytes([lead, trail]).decode("cp949")
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                table[(lead, trail)] = ord(text)
    python_codes = len(table)
    private = 0xE000
    for lead in (0xC9, 0xFE):
        for trail in range(0xA1, 0xFF):
            assert (lead, trail) not in table
            table[(lead, trail)] = private
            private += 1
    assert private == 0xE0BC
    return table, python_codes


def main():
    table, python_codes = codes()
    lines = [
        "# Code page 949: every two-byte code and its character (hex), one a line.",
        f"# {python_codes} codes from Python's cp949 codec, and the 188 user-defined codes",
        "# C9A1-C9FE and FEA1-FEFE as U+E000-U+E0BB. Written by scripts/make_cp949_table.py.",
    ]
    lines += [f"{lead:02X}{trail:02X} {char:04X}" for (lead, trail), char in sorted(table.items())]
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text("\n".join(lines) + "\n", encoding="ascii")
    print(f"{OUT}: {len(table)} codes ({python_codes} from Python's cp949)")


if __name__ == "__main__":
    main()
