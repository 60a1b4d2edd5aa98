#!/usr/bin/env python3
"""Rewrites the expected files of the whole-program cases (tests/cases) from a reviewed build.

    scripts/regen-cases.py build/quelmora [CASE ...]

Without CASE names every case is run. Each case runs as tests/cases_test.cpp runs it: its input
files (those of its input/ folder and the shared files its shared.txt names for input/) are
copied into a fresh directory, the program starts there without arguments and with standard
input from /dev/null, and standard output and standard error together are its console. The files
the run creates, console.txt and exit-status.txt then replace the case's expected files.

An expected file whose bytes equal a file of tests/cases/shared/ becomes a line of the case's
shared.txt instead of a copy. A report (.QMR) that differs from the committed one only in the
date and time of its header keeps the committed bytes. The cases whose expectations changed are
printed with the files that changed; review them with git diff before committing."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.normpath(os.path.join(HERE, "..", "tests", "cases"))
SHARED = os.path.join(CASES, "shared")
MANIFEST = "shared.txt"
SEP = " = "


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def case_names():
    return sorted(n for n in os.listdir(CASES) if n != "shared" and os.path.isdir(os.path.join(CASES, n)))


def read_manifest(case):
    """The shared files a case uses: {"input/NAME" or "expected/NAME": name in shared/}."""
    path = os.path.join(CASES, case, MANIFEST)
    refs = {}
    if os.path.exists(path):
        for line in read(path).decode().splitlines():
            if line:
                where, sep, name = line.partition(SEP)
                if not sep or not where.startswith(("input/", "expected/")):
                    sys.exit(f"{path}: not \"input/NAME{SEP}SHARED\" or \"expected/NAME{SEP}SHARED\": {line}")
                refs[where] = name
    return refs


def write_manifest(case, refs):
    path = os.path.join(CASES, case, MANIFEST)
    order = sorted(refs, key=lambda where: (not where.startswith("input/"), where))
    if order:
        write(path, "".join(f"{where}{SEP}{refs[where]}\n" for where in order).encode())
    elif os.path.exists(path):
        os.remove(path)


def own_files(case, side):
    """The files of a case's own input/ or expected/ folder: {relative path: bytes}."""
    root = os.path.join(CASES, case, side)
    out = {}
    for dirpath, _, names in os.walk(root):
        for n in names:
            p = os.path.join(dirpath, n)
            if os.path.isfile(p) and not os.path.islink(p):
                out[os.path.relpath(p, root)] = read(p)
    return out


def case_files(case, side, refs=None):
    """The files of one side of a case as a run sees them: its own and the shared ones it names."""
    refs = read_manifest(case) if refs is None else refs
    files = own_files(case, side)
    for where, name in refs.items():
        s, _, rel = where.partition("/")
        if s == side:
            if rel in files:
                sys.exit(f"{case}: {where} is both in the case folder and in {MANIFEST}")
            files[rel] = read(os.path.join(SHARED, name))
    return files


def blank_report_date(report):
    """The report with the date and time of its header blanked, as the test compares it."""
    at = report.find(b" DATE ")
    if at < 0:
        return report
    end = report.find(b"\r\n", at)
    if end < 0:
        end = len(report)
    line = bytearray(report[at:end])
    if b"REPORT FILE" not in line:
        return report
    if len(line) >= 14:
        line[6:14] = b" " * 8
    if len(line) >= 129:
        line[124:129] = b" " * 5
    return report[:at] + bytes(line) + report[end:]


def run_case(binary, case):
    """Runs a case: {name: bytes} of the files it creates, with console.txt and exit-status.txt."""
    inputs = case_files(case, "input")
    with tempfile.TemporaryDirectory(prefix="qmregen-") as tmp:
        run = os.path.join(tmp, "run")
        os.makedirs(run)
        for rel, data in inputs.items():
            write(os.path.join(run, rel), data)
        console_path = os.path.join(tmp, "run.console")
        with open(console_path, "wb") as out:
            rc = subprocess.run([binary], cwd=run, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT).returncode
        status = rc if rc >= 0 else 128 - rc
        after = {}
        for dirpath, _, names in os.walk(run):
            for n in names:
                p = os.path.join(dirpath, n)
                if os.path.isfile(p) and not os.path.islink(p):
                    after[os.path.relpath(p, run)] = read(p)
        created = {rel: data for rel, data in after.items() if rel not in inputs}
        for rel, data in inputs.items():
            if after.get(rel) != data:
                print(f"{case}: warning: the run changed its input file {rel}; the test will fail")
        created["console.txt"] = read(console_path)
        created["exit-status.txt"] = f"{status}\n".encode()
        return created


def regenerate(binary, case, shared):
    """Rewrites a case's expectations; returns what changed: expected files whose bytes changed,
    appeared or went, and those that turned from a copy into a shared file or back."""
    refs = read_manifest(case)
    old = case_files(case, "expected", refs)
    new = run_case(binary, case)
    for rel, data in new.items():
        if rel.endswith(".QMR") and rel in old and data != old[rel] \
                and blank_report_date(data) == blank_report_date(old[rel]):
            new[rel] = old[rel]

    new_refs = {w: n for w, n in refs.items() if not w.startswith("expected/")}
    own = {}
    for rel, data in new.items():
        where = "expected/" + rel
        matches = [n for n in sorted(shared) if shared[n] == data]
        if refs.get(where) in matches:
            new_refs[where] = refs[where]
        elif matches:
            new_refs[where] = matches[0]
        else:
            own[rel] = data

    expected_dir = os.path.join(CASES, case, "expected")
    if os.path.isdir(expected_dir):
        shutil.rmtree(expected_dir)
    for rel, data in own.items():
        write(os.path.join(expected_dir, rel), data)
    write_manifest(case, new_refs)

    changed = []
    for rel in sorted(set(old) | set(new)):
        where = "expected/" + rel
        note = ""
        if where in new_refs and refs.get(where) != new_refs[where]:
            note = f" (now shared/{new_refs[where]})"
        elif where in refs and rel in own:
            note = " (now its own file)"
        if rel not in new:
            changed.append(rel + " (gone)")
        elif old.get(rel) != new[rel] or note:
            changed.append(rel + note)
    return changed


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    if not os.access(binary, os.X_OK):
        sys.exit(f"not an executable program: {binary}")
    names = sys.argv[2:] or case_names()
    for n in names:
        if n == "shared" or not os.path.isdir(os.path.join(CASES, n)):
            sys.exit(f"no case {n} in {CASES}")
    shared = {n: read(os.path.join(SHARED, n)) for n in sorted(os.listdir(SHARED))
              if os.path.isfile(os.path.join(SHARED, n))}
    changed_cases = 0
    for case in names:
        changed = regenerate(binary, case, shared)
        if changed:
            changed_cases += 1
            print(f"{case}: {', '.join(changed)}")
    print(f"{len(names)} cases run, {changed_cases} with changed expectations")
    used = {n for case in case_names() for n in read_manifest(case).values()}
    for n in sorted(set(shared) - used):
        print(f"shared/{n} is used by no case any more")


if __name__ == "__main__":
    main()
