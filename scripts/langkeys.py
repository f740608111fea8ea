#!/usr/bin/env python3
"""Collects the translation keys used in the sources and keeps the English language file complete.

A key is a string literal passed to GetString(...) or marked with LANGKEY(...). Its English text
is the part after the context and the dot ("Main.new Tab" -> "new Tab"); a key without a context
is its own text. Test folders are skipped: they use keys that are absent on purpose.

  langkeys.py --check   exit 1 and list the keys the English file lacks
  langkeys.py --write   add the missing keys with their English texts (existing texts are kept)
  langkeys.py --list    print every key found
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
SKIP_DIRS = {".git", "tests", "Language", "__pycache__"}
KEY_CALL = re.compile(
    r'\b(?:GetString|LANGKEY)\s*\(\s*'
    r'(?:(?:QStringLiteral|QString|QLatin1String|QString::fromUtf8|QString::fromLatin1)\s*\(\s*)?'
    r'"((?:[^"\\\n]|\\.)*)"')
CONTEXT_KEY = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*\.(.+)$', re.S)
ESCAPES = {'n': '\n', 't': '\t', '"': '"', "'": "'", '\\': '\\', '?': '?'}


def unescape(literal):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(1)), literal)


def english_text(key):
    match = CONTEXT_KEY.match(key)
    return match.group(1) if match else key


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def collect_keys(root):
    keys = {}
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        for match in KEY_CALL.finditer(text):
            key = unescape(match.group(1))
            if key:
                keys.setdefault(key, os.path.relpath(path, root))
    return keys


def read_language_file(path):
    """Returns (info lines, {key: text}) of the file, read by the program's own rules."""
    info, strings, section = [], {}, ""
    if not os.path.exists(path):
        return info, strings
    with open(path, encoding="utf-8-sig") as handle:
        for line in handle.read().split("\n"):
            line = line.rstrip("\r")
            stripped = line.strip()
            if stripped.startswith("[") and stripped.endswith("]") and "=" not in line:
                section = stripped[1:-1]
                continue
            if "=" not in line:
                continue
            key, value = line.split("=", 1)
            if section == "String":
                strings[key] = value
            elif section == "Info":
                info.append(line)
    return info, strings


def write_language_file(path, info, strings):
    if not info:
        info = ["Language=en", "Author=Rurivi"]
    lines = ["[Info]"] + info + ["", "[String]"]
    lines += ["%s=%s" % (key, strings[key]) for key in sorted(strings)]
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8", newline="\n") as handle:
        handle.write("\n".join(lines) + "\n")
    os.replace(temp, path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(here), help="source tree (default: the repository)")
    parser.add_argument("--file", help="language file (default: <root>/Language/en.ini)")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--list", action="store_true")
    args = parser.parse_args()
    language_file = args.file or os.path.join(args.root, "Language", "en.ini")

    keys = collect_keys(args.root)
    if args.list:
        for key in sorted(keys):
            print(key)
        return 0

    unwritable = sorted(k for k in keys if "=" in k or "\n" in k)
    if unwritable:
        for key in unwritable:
            print("langkeys: key cannot stand in a language file: %r (%s)" % (key, keys[key]), file=sys.stderr)
        return 1

    info, strings = read_language_file(language_file)
    missing = sorted(k for k in keys if not strings.get(k))
    if args.check:
        for key in missing:
            print("langkeys: no English text for %r (used in %s)" % (key, keys[key]), file=sys.stderr)
        if missing:
            print("langkeys: run scripts/langkeys.py --write to add them", file=sys.stderr)
        return 1 if missing else 0

    for key in missing:
        strings[key] = english_text(key)
    write_language_file(language_file, info, strings)
    print("langkeys: %d keys, %d added" % (len(strings), len(missing)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
