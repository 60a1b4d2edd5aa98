#!/usr/bin/env python3
"""A soak of the built program under the sanitizers: many analyses, several at once, each in a
fresh folder of its own.

    scripts/soak.py [--runs N] [--jobs J] [--seed S] [--program PATH]

The analyses are the whole-run corpus that the fuzzers keep (fuzz/corpus/run/: run-name file,
input file, database and the output files there before the run, as fuzz/run.cpp reads them) and
variations made from it: other temperatures and steps, other species fractions, bytes changed,
files cut short, the shipped database in place of the input's, output files left by an earlier
run. Each analysis runs as its own process of the sanitizer build (build-sanitize/quelmora,
built when missing), in a folder beside which lies a file of its own, with a file-size limit of
1 MiB and a limit of 60 s of processor time. For every run it checks:

  - the exit status is 0, 1 or 2, and the console says why: the closing line, the error exit
    line, or the reader's or writer's message as the last line;
  - the sanitizers said nothing (standard error is empty);
  - the run created nothing but RUNNAM.EXT files of its analysis, changed none of the files it
    started with, and left the folder around its own as it was.

It also follows what could grow over a long soak: the soak's own open descriptors, what stays on
disk after each folder is removed, and, in one process, the descriptors and resident memory of
the whole-run harness's replay (build-sanitize/tests/replay_run, and build/tests/replay_run when
it is there) after the first and after the last of many rounds of the kept analyses. The peak
memory of the runs is printed too (measured by GNU time, when /usr/bin/time is there). Prints the
figures; exit status 1 when any run failed a check (the first few are listed with the folder kept
for them under the soak's directory)."""
import argparse
import collections
import concurrent.futures
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
SEPARATOR = b"\n@@QM@@\n"  # as in fuzz/run.cpp
OWN_EXTENSIONS = ["QMR", "QME", "OVL", "TML", "VKL", "NDL", "BSL", "BTL"]
FILE_LIMIT = 1 << 20
TIME_LIMIT = 60
KEEP_FAILED = 20
GNU_TIME = "/usr/bin/time"


def records(data):
    """The records of a text as the program's reader sees them (LF ends a record, a CR before it
    is dropped, Ctrl-Z ends the text)."""
    data = data.split(b"\x1a", 1)[0]
    out = data.split(b"\n")
    if out and out[-1] == b"":
        out.pop()
    return [r[:-1] if r.endswith(b"\r") else r for r in out]


def analysis_of(data):
    """(run-name file, input file, database, output files there before: {ext: is_link})."""
    parts = data.split(SEPARATOR, 3)
    parts += [b""] * (4 - len(parts))
    tit, qmu, qmd, taken = parts
    before = {}
    if taken:
        files, links = taken[0], taken[1] if len(taken) > 1 else 0
        for k, ext in enumerate(OWN_EXTENSIONS):
            if files >> k & 1:
                before[ext] = bool(links >> k & 1)
    return tit, qmu, qmd, before


def name_and_database(tit):
    """The analysis name as the files are named (bytes), or None when the run cannot use it;
    the database path (bytes)."""
    recs = records(tit)
    name = recs[0][:8].strip(b" ") if recs else b""
    if not name or any(c < 32 or c in b"/\\" for c in name):
        name = None
    db = recs[2][:255].split(b"\0", 1)[0].strip(b" ") if len(recs) > 2 else b""
    return name, db


# ----- variations -----------------------------------------------------------------------------

VALUES = ["-273.", "-50.", "0.", "20.", "20.0001", "150.", "300.", "1.0E-05", "3.1E-05", "2.0E-07", "0.5",
          "-20.", "1.0E+30", "-1.0E+30", "1.0E-40", "99999.5", "9.999995", "273.15", "1.0E+05", "7."]


def vary_values(qmu, rnd):
    """Every E16.8 value record of the input file, each field replaced by another value with
    some chance."""
    out = []
    for rec in qmu.split(b"\r\n"):
        if len(rec) >= 16 and len(rec) % 16 == 0 and b"E" in rec and rnd.random() < 0.5:
            fields = [rec[k:k + 16] for k in range(0, len(rec), 16)]
            fields = [rnd.choice(VALUES).encode().rjust(16) if rnd.random() < 0.5 else f for f in fields]
            rec = b"".join(fields)
        out.append(rec)
    return b"\r\n".join(out)


def flip_bytes(data, rnd):
    if not data:
        return data
    b = bytearray(data)
    for _ in range(rnd.randint(1, 8)):
        b[rnd.randrange(len(b))] = rnd.choice(b" 0123456789.-+EDdeVB\r\n\x1a\x00A")
    return bytes(b)


def cut(data, rnd):
    return data[: rnd.randrange(len(data) + 1)] if data else data


def variation(base, shipped, rnd):
    tit, qmu, qmd, before = base
    kind = rnd.randrange(7)
    if kind == 1:
        qmu = vary_values(qmu, rnd)
    elif kind == 2:
        qmu = flip_bytes(qmu, rnd)
    elif kind == 3:
        qmd = flip_bytes(qmd, rnd)
    elif kind == 4:
        qmu, qmd = (cut(qmu, rnd), qmd) if rnd.random() < 0.5 else (qmu, cut(qmd, rnd))
    elif kind == 5:
        qmd = shipped
        qmu = vary_values(qmu, rnd)
    elif kind == 6:
        before = {ext: rnd.random() < 0.3 for ext in OWN_EXTENSIONS if rnd.random() < 0.2}
    return tit, qmu, qmd, before


# ----- one run ----------------------------------------------------------------------------------

def listing(folder):
    """Every entry of a folder by name (bytes): kind and, for files, the bytes; for links, the
    target."""
    out = {}
    folder = os.fsencode(folder)
    for n in os.listdir(folder):
        p = os.path.join(folder, n)
        if os.path.islink(p):
            out[n] = ("link", os.readlink(p))
        elif os.path.isdir(p):
            out[n] = ("dir", None)
        else:
            with open(p, "rb") as f:
                out[n] = ("file", f.read())
    return out


def run_one(program, work, index, analysis):
    """Runs one analysis: (outcome, problem or None, peak memory in KiB, its folder)."""
    tit, qmu, qmd, before = analysis
    name, _ = name_and_database(tit)
    home = os.path.join(work, "a%d" % index)
    run = os.path.join(home, "run")
    os.makedirs(run)
    outside = os.path.join(home, "OUTSIDE.QMU")
    with open(outside, "wb") as f:
        f.write(b"a file beside the run's folder\r\n")
    files = {b"KELDRA$$.TIT": tit, b"QUELMORA.QMD": qmd}
    if name:
        files[name + b".QMU"] = qmu
    for n, data in files.items():
        with open(os.path.join(os.fsencode(run), n), "wb") as f:
            f.write(data)
    if name:
        for ext, is_link in before.items():
            p = os.path.join(os.fsencode(run), name + b"." + ext.encode())
            if is_link:
                os.symlink(outside, p)
            else:
                with open(p, "wb") as f:
                    f.write(b"a file left by an earlier run\r\n")
    start_run = listing(run)
    start_home = {n: e for n, e in listing(home).items() if n != b"run"}

    # The console and standard error go to files beside the folder; prlimit sets the limits.
    # The peak memory comes from GNU time, which starts the program from a process of its own
    # (a process started from this one would count this one's memory as its own).
    console, errors, memory = home + ".out", home + ".err", home + ".mem"
    command = ["prlimit", "--fsize=%d" % FILE_LIMIT, "--cpu=%d" % TIME_LIMIT]
    if os.path.exists(GNU_TIME):
        command += [GNU_TIME, "-q", "-f", "%M", "-o", memory]
    with open(console, "wb") as out, open(errors, "wb") as err:
        status = subprocess.run(command + [program], cwd=run, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=err).returncode
    with open(console, "rb") as f:
        out = f.read()
    with open(errors, "rb") as f:
        err = f.read()
    peak = 0
    if os.path.exists(memory):
        with open(memory) as f:
            peak = int(f.read().split()[-1])
        os.remove(memory)
    os.remove(console)
    os.remove(errors)
    problem = check(status, out, err, name, start_run, listing(run), start_home,
                    {n: e for n, e in listing(home).items() if n != b"run"})
    outcome = "status %d" % status
    if status == 2:
        last = out.rstrip(b"\r\n").rsplit(b"\r\n", 1)[-1]
        outcome += (", read failure" if b" read" in last or b"end of file" in last
                    else ", write failure" if b"write" in last else ", other failure")
    return outcome, problem, peak, home


def check(status, out, err, name, start_run, end_run, start_home, end_home):
    if err:
        return "standard error: " + err[:2000].decode("latin-1")
    if status not in (0, 1, 2):
        return "exit status %s" % status
    if status == 0 and not out.endswith(b" Normal end of QUELMORA run\r\n"):
        return "status 0 without the closing line"
    if status == 1 and not out.endswith(b"Error exit from QUELMORA.\r\n"):
        return "status 1 without the error exit line"
    if status == 2:
        last = out.rstrip(b"\r\n").rsplit(b"\r\n", 1)[-1]
        if not (last.startswith(b" ERROR: ") and last.endswith(b"; run terminated")):
            return "status 2 without the reader's or writer's message: %r" % last[-200:]
    for n, e in start_run.items():
        if end_run.get(n) != e:
            return "%r was changed or removed" % n
    own = {name + b"." + ext.encode() for ext in OWN_EXTENSIONS} if name else set()
    for n, e in end_run.items():
        if n in start_run:
            continue
        if n not in own:
            return "created %r, not a file of its own" % n
        if e[0] != "file":
            return "created %r as a %s" % (n, e[0])
    if status == 0 and name and (name + b".QME") in end_run and (name + b".QME") not in start_run:
        return "an error file after a normal end"
    if start_home != end_home:
        return "the folder around the run's folder changed"
    return None


# ----- the soak ---------------------------------------------------------------------------------

def open_descriptors():
    return len(os.listdir("/proc/self/fd"))


def disk_use(path):
    total = 0
    for folder, dirs, files in os.walk(path):
        total += len(dirs) + len(files)
    return total


def build(program):
    if os.path.exists(program):
        return
    subprocess.run(["cmake", "-S", ROOT, "-B", os.path.join(ROOT, "build-sanitize"), "-DCMAKE_BUILD_TYPE=Release",
                    "-DQM_SANITIZE=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(ROOT, "build-sanitize"), "--target", "quelmora", "replay_run",
                    "-j", str(os.cpu_count())], check=True, stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=100000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--program", default=os.path.join(ROOT, "build-sanitize", "quelmora"))
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    build(program)

    corpus = os.path.join(ROOT, "fuzz", "corpus", "run")
    bases = []
    for n in sorted(os.listdir(corpus)):
        with open(os.path.join(corpus, n), "rb") as f:
            a = analysis_of(f.read())
        # A database path with a '/' could name an endless file (the harness skips them too).
        if b"/" not in name_and_database(a[0])[1]:
            bases.append(a)
    with open(os.path.join(ROOT, "data", "QUELMORA.QMD"), "rb") as f:
        shipped = f.read()
    rnd = random.Random(args.seed)

    def analyses():
        for k in range(args.runs):
            base = bases[k % len(bases)]
            yield k, base if k < len(bases) else variation(base, shipped, rnd)

    work = tempfile.mkdtemp(prefix="qm-soak-")
    fds_before = open_descriptors()
    outcomes = collections.Counter()
    failures = []
    peaks = []
    started = time.monotonic()

    def one(item):
        k, a = item
        outcome, problem, peak, home = run_one(program, work, k, a)
        if problem is None or len(failures) >= KEEP_FAILED:
            shutil.rmtree(home, ignore_errors=True)
        return k, outcome, problem, peak, home

    # A few analyses at a time in flight: the soak itself must not grow either.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = collections.deque()
        source = analyses()
        done = 0
        while True:
            while len(pending) < 4 * args.jobs:
                item = next(source, None)
                if item is None:
                    break
                pending.append(pool.submit(one, item))
            if not pending:
                break
            k, outcome, problem, peak, home = pending.popleft().result()
            outcomes[outcome] += 1
            if peak:
                peaks.append(peak)
            if problem is not None:
                failures.append((k, problem, home))
            done += 1
            if done % 10000 == 0:
                print("  %d runs, %d failed, %.0f s" % (done, len(failures), time.monotonic() - started), flush=True)
    own_peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    took = time.monotonic() - started
    fds_after = open_descriptors()

    print("soak: %d analyses (%d from the kept corpus, the rest variations) with %s, %d at once" %
          (args.runs, min(args.runs, len(bases)), os.path.relpath(program, ROOT), args.jobs))
    print("time: %.0f s, %.0f runs/s" % (took, args.runs / took))
    for outcome, n in sorted(outcomes.items()):
        print("  %-32s %7d" % (outcome, n))
    if peaks:
        print("peak memory per run (KiB): median %d, max %d" % (statistics.median(peaks), max(peaks)))
    print("descriptors of the soak: %d before, %d after; its own peak memory %d KiB" %
          (fds_before, fds_after, own_peak))
    kept = [h for _, _, h in failures[:KEEP_FAILED]]
    print("entries left in the soak's folder besides the folders kept for failures: %d" %
          (disk_use(work) - sum(disk_use(h) + 1 for h in kept if os.path.exists(h))))
    # Runs one after another in one process, as the fuzzers make them: the harness of whole runs
    # over the kept analyses, round after round, in the sanitizer build (whose quarantine of
    # freed memory fills first) and in the normal build when it is there.
    rounds = max(1, min(50, args.runs // max(1, len(bases)) // 10))
    for build_dir in (os.path.dirname(program), os.path.join(ROOT, "build")):
        replay = os.path.join(build_dir, "tests", "replay_run")
        if not os.path.exists(replay):
            continue
        p = subprocess.run([replay, "--watch", "--rate", "--repeat", str(rounds), corpus], capture_output=True,
                           text=True)
        print("in one process (%s): %s" % (os.path.relpath(replay, ROOT), p.stderr.strip().replace("\n", "; ")))
        if p.returncode != 0:
            failures.append((-1, "the runs in one process failed", replay))
    print("failed checks: %d" % len(failures))
    for k, problem, home in failures[:KEEP_FAILED]:
        print("  analysis %d (%s): %s" % (k, home, problem))
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
