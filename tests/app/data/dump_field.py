#!/usr/bin/env python3
"""Prints fields of a state dump as name=value on one line, for tests that match the output.
A field is a path of keys; a list of slots is indexed by slot id (slots.A1.powerLevel)."""
import json
import sys


def lookup(value, path):
    for key in path.split("."):
        if isinstance(value, list):
            value = next((item for item in value if isinstance(item, dict) and item.get("id") == key), None)
        elif isinstance(value, dict):
            value = value.get(key)
        else:
            return None
    return value


def main():
    with open(sys.argv[1]) as f:
        dump = json.load(f)
    print(" ".join("%s=%s" % (path, lookup(dump, path)) for path in sys.argv[2:]))


if __name__ == "__main__":
    main()
