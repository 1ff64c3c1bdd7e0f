#!/usr/bin/python3
"""Every Russian text literal of the module's code has its entry in the English dictionary.

usage: check_english_dictionary.py SOURCE_DIR

The module shows no text it does not write itself, so a literal holding a Cyrillic letter is a text
the English interface must translate, unless it is one of the few that are names or file contents
(listed below with the reason). Keys are compared as the module's dictionary compares them: letter
case ignored, a line break written as "||". Prints each literal without an entry and fails.
"""
import pathlib
import re
import sys

# Files whose Cyrillic literals are not shown to the engineer.
NOT_SHOWN = {
    "src/report/source_data_file.cpp": "the source-data file's own line captions, read back by the module",
    "src/report/source_data_form.cpp": "the material list as the data file stores it",
    "src/report/state_file.cpp": "the state file's scheme names, mapped back to the translated list",
    "src/draw2d/specification.cpp": "attribute names of the host's attribute library, keys that stored drawings hold",
}
# The standard check's texts have no English yet; they are left out until they get theirs.
NOT_YET = ()
# Single texts that are names and stay as written.
NAMES = {"60С2А", "51ХФА", "60С2ХА", "60С2Н2А", "65С2ВА", "70С2ХА",
         "Торвекс. 2D пружина тарельчатая. Пружина смоделированна модулем tlv_cpr.dll",
         "Торвекс. 3D пружина тарельчатая"}
CYRILLIC = re.compile("[\u0400-\u04ff]")
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
# Literals next to each other are one text to the compiler.
ADJACENT = re.compile(r'(?:(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*"\s*)+')


def unescape(text):
    text = re.sub(r"\\x([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), text)
    return text.replace("\\r\\n", "||").replace("\\n", "||").replace('\\"', '"').replace("\\\\", "\\")


def strip_comments(code):
    code = re.sub(r"/\*.*?\*/", " ", code, flags=re.S)
    out = []
    for line in code.split("\n"):
        # A // outside a string literal starts a comment.
        in_string = False
        cut = len(line)
        i = 0
        while i < len(line):
            c = line[i]
            if c == "\\" and in_string:
                i += 2
                continue
            if c == '"':
                in_string = not in_string
            elif not in_string and line.startswith("//", i):
                cut = i
                break
            i += 1
        out.append(line[:cut])
    return "\n".join(out)


def dictionary_keys(path):
    raw = path.read_bytes().decode("cp1251").replace("\n", "")
    keys = set()
    for line in raw.split("\r"):
        at = line.find('"="')
        if at >= 0:
            keys.add(line[1:at].casefold())
    return keys


def main(root):
    root = pathlib.Path(root)
    keys = dictionary_keys(root / "data" / "spring_en.dic")
    missing = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        relative = path.relative_to(root).as_posix()
        if relative in NOT_SHOWN or relative.startswith(NOT_YET):
            continue
        for run in ADJACENT.findall(strip_comments(path.read_text(encoding="utf-8"))):
            text = unescape("".join(LITERAL.findall(run)))
            if not CYRILLIC.search(text) or text in NAMES:
                continue
            if text.casefold() not in keys:
                missing.append(f"{relative}: \"{text}\"")
    for line in missing:
        print(line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
