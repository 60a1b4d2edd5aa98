#!/usr/bin/env python3
"""Times a large report: a 10-compound analysis with DIFTEMP 0.01 over the default temperature
range (about 57,000 rows a compound, a report of about 70 MB).

    scripts/bench_report.py [PATH_TO_QUELMORA] [--runs N]

Prints the wall time and peak memory of quelmora, the time `cat` takes to copy the report it
wrote (measured in the same run), and their ratio. The two run in turn, N times each (default 5):
the medians, the best times, and the median of the ratios pair by pair."""
import os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))


def block_file(blocks):
    out = []
    for k, (kw, rows) in enumerate(blocks):
        nitems = len(rows[0]) if rows else 0
        out += [kw, "%10d%10d%10d" % (0, len(rows), nitems)]
        if nitems:
            items = [it for row in rows for it in row]
            out += [it[0] for it in items] + [it[1] for it in items]
            vals = [it[2] for it in items]
            out += ["".join("%16.8E" % v for v in vals[i:i + 5]) for i in range(0, len(vals), 5)]
        out += [blocks[k + 1][0] if k + 1 < len(blocks) else "", "%10d" % 0]
    return "\r\n".join(out) + "\r\n"


def database(names):
    """The four special compounds and the named ones, all with the record of a light
    hydrocarbon (made-up but plausible coefficients, high range of the heat of vaporisation)."""
    prop = [369.83, 4.248, 0.2, 44.096, 231.11, 2.1, 9.5,
            62983.0, 113.63, 0.63321, 0.0, 0.0,
            -4.22, 0.306, -1.59e-4, 3.2e-8, 0.0, 0.0, 0.0, 0.0,
            -273.0, 0.0, 0.0, 0.0, 0.0, -274.0, 29.209, 0.78237, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
            220.0, 1.7, 0.5, -6.76, 1.33, -1.31, -2.66,
            -1.12, 0.10972, -9834.6, -7.5358e6, 4.9e-8, 0.90125, 0.0, 0.0]
    out = []
    for i, n in enumerate(names):
        p = list(prop)
        p[0] += 3.0 * i   # every compound its own critical and boiling point
        p[4] += 2.0 * i
        out += ["%-12s" % n, " 0"]
        for k in range(0, 52, 5):
            out.append("".join("%13.5E" % v for v in p[k:k + 5]))
    return "\r\n".join(out) + "\r\n"


def main():
    argv = sys.argv[1:]
    runs = 5
    if "--runs" in argv:
        k = argv.index("--runs")
        runs = int(argv[k + 1])
        del argv[k:k + 2]
    args = [a for a in argv if not a.startswith("--")]
    binary = os.path.abspath(args[0] if args else os.path.join(HERE, "..", "build", "quelmora"))
    species = ["COMP%02d" % k for k in range(1, 11)]
    work = tempfile.mkdtemp(prefix="qm-bench-")
    src = os.path.join(work, "src")
    os.mkdir(src)
    with open(os.path.join(src, "KELDRA$$.TIT"), "w", newline="") as f:
        f.write("BIG\r\nPC \r\nBENCH.QMD\r\n")
    with open(os.path.join(src, "BENCH.QMD"), "w", newline="") as f:
        f.write(database(species + ["WATER", "NITROGEN", "OXYGEN", "HF"]))
    blocks = [("POLLUTAN", []), ("SPECIES", [[("V", n, 0.0), ("V", "", 10.0)] for n in species]),
              ("ENDLEV", []), ("OUTPUT", []), ("DIFTEMP", [[("V", "", 0.01)]]), ("ENDLEV", []), ("LAST", [])]
    with open(os.path.join(src, "BIG.QMU"), "w", newline="") as f:
        f.write(block_file(blocks))

    state = {"n": 0}

    def run_quelmora():
        if "dir" in state:
            shutil.rmtree(state["dir"])  # the last run's 60 MB
        d = os.path.join(work, "run%d" % state["n"])
        state["n"] += 1
        shutil.copytree(src, d)
        # The peak memory comes from GNU time when it is there: the rusage of a child forked
        # from Python would count the interpreter's own pages.
        timer = ["/usr/bin/time", "-f", "%M", "-o", os.path.join(work, "rss")] if os.path.exists("/usr/bin/time") else []
        t0 = time.perf_counter()
        p = subprocess.run(timer + [binary], cwd=d, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        t = time.perf_counter() - t0
        if p.returncode != 0:
            sys.exit("quelmora failed with status %d" % p.returncode)
        state["dir"] = d
        if timer:
            rss = int(open(os.path.join(work, "rss")).read().split()[-1])
            state["rss"] = min(state.get("rss", 1 << 60), rss)
        return t

    def run_cat():
        d = state["dir"]
        out = os.path.join(d, "copy%d" % state["n"])
        state["n"] += 1
        t0 = time.perf_counter()
        subprocess.run(["cat", os.path.join(d, "BIG.QMR")], stdout=open(out, "wb"), check=True)
        t = time.perf_counter() - t0
        os.remove(out)
        return t

    tq, tc = [], []
    for _ in range(runs):
        tq.append(run_quelmora())
        tc.append(run_cat())
    size = os.path.getsize(os.path.join(state["dir"], "BIG.QMR"))
    with open(os.path.join(state["dir"], "BIG.QMR"), "rb") as f:
        rows = f.read().count(b"\r\n")
    shutil.rmtree(work)
    print("report: %.1f MB, %d records" % (size / 1e6, rows))
    memory = ", peak memory %.1f MB" % (state["rss"] / 1024.0) if "rss" in state else " (no /usr/bin/time: peak memory not measured)"
    print("quelmora: median %.3f s, best %.3f s wall%s" % (statistics.median(tq), min(tq), memory))
    print("cat copy of the report: median %.3f s, best %.3f s" % (statistics.median(tc), min(tc)))
    print("ratio quelmora / cat: %.2f (medians), %.2f (median of the %d pairs)" %
          (statistics.median(tq) / statistics.median(tc), statistics.median(a / b for a, b in zip(tq, tc)), runs))


if __name__ == "__main__":
    main()
