#!/usr/bin/env python3
"""Compiles tests/compile_fail/writer_statements.cpp once for each CASE: case 0 must compile, and
every other case must fail to compile with its reason in the compiler's message.

    check.py COMPILER SRC_DIR"""
import os, subprocess, sys

CASES = {
    1: "G needs a real item",
    2: "I needs an integer item",
    3: "A needs a text item",
    4: "items left but no data descriptor to take them",
    5: "a record longer than 1024 columns",
    6: "every real of the files is a float",
    7: "E is a descriptor of input only",
    8: "an internal write has one record",
    9: "number expected",
}


def compile_case(compiler, src, case):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "writer_statements.cpp")
    cmd = [compiler, "-std=c++20", "-fsyntax-only", "-I", src, "-DCASE=%d" % case, source]
    return subprocess.run(cmd, capture_output=True, text=True)


def main():
    compiler, src = sys.argv[1], sys.argv[2]
    failed = 0
    good = compile_case(compiler, src, 0)
    if good.returncode != 0:
        print("FAIL: the good statements do not compile:\n" + good.stderr[:3000])
        failed += 1
    for case, reason in CASES.items():
        r = compile_case(compiler, src, case)
        if r.returncode == 0:
            print("FAIL: case %d (%s) compiles" % (case, reason))
            failed += 1
        elif reason not in r.stderr:
            print("FAIL: case %d does not compile, but its message lacks \"%s\":\n%s" % (case, reason, r.stderr[:3000]))
            failed += 1
        else:
            print("ok: case %d does not compile: %s" % (case, reason))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
