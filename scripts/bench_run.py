#!/usr/bin/env python3
"""Times the typical run (the example analysis examples/TANK1.QIN with the shipped database: a
compound at 90 % and water at 10 %, all six link files) against /bin/true, both started the same
way in the same run. The input files are made once with qmtool prep.

    scripts/bench_run.py [PATH_TO_QUELMORA] [--runs N]

Prints the median and best wall time of each and their ratio."""
import os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    runs = 50
    if "--runs" in sys.argv:
        runs = int(sys.argv[sys.argv.index("--runs") + 1])
    binary = os.path.abspath(args[0] if args else os.path.join(HERE, "..", "build", "quelmora"))
    qmtool = os.path.join(os.path.dirname(binary), "bin", "qmtool")
    work = tempfile.mkdtemp(prefix="qm-run-")
    example = os.path.join(work, "inputs")
    os.mkdir(example)
    subprocess.run([qmtool, "prep", os.path.join(HERE, "..", "examples", "TANK1.QIN")], cwd=example, check=True,
                   stdout=subprocess.DEVNULL)
    tq, tt = [], []
    for k in range(runs):
        d = os.path.join(work, "run%d" % k)
        shutil.copytree(example, d)
        for prog, times in ((binary, tq), ("/bin/true", tt)):
            t0 = time.perf_counter()
            p = subprocess.run([prog], cwd=d, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            times.append(time.perf_counter() - t0)
            if p.returncode != 0:
                sys.exit("%s failed with status %d" % (prog, p.returncode))
    shutil.rmtree(work)
    mq, mt = statistics.median(tq), statistics.median(tt)
    print("typical run: median %.2f ms, best %.2f ms" % (mq * 1e3, min(tq) * 1e3))
    print("/bin/true:   median %.2f ms, best %.2f ms" % (mt * 1e3, min(tt) * 1e3))
    print("ratio (medians): %.2f" % (mq / mt))


if __name__ == "__main__":
    main()
