#!/usr/bin/env python3
"""Times the typical run (the example analysis examples/TANK1.QIN with the shipped database: a
compound at 90 % and water at 10 %, all six link files) against /bin/true, both started the same
way in the same run. The input files are made once with qmtool prep. --species NAME puts the
compound NAME of the shipped database in place of the example's ammonia: the scan reads the
database up to the last compound it needs, so a compound near the end of the file shows the
whole scan.

    scripts/bench_run.py [PATH_TO_QUELMORA] [--runs N] [--species NAME]

Prints the median and best wall time of each and their ratio."""
import os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    argv = sys.argv[1:]
    runs, species = 50, None
    if "--runs" in argv:
        k = argv.index("--runs")
        runs = int(argv[k + 1])
        del argv[k:k + 2]
    if "--species" in argv:
        k = argv.index("--species")
        species = argv[k + 1]
        del argv[k:k + 2]
    args = [a for a in argv if not a.startswith("--")]
    binary = os.path.abspath(args[0] if args else os.path.join(HERE, "..", "build", "quelmora"))
    qmtool = os.path.join(os.path.dirname(binary), "bin", "qmtool")
    work = tempfile.mkdtemp(prefix="qm-run-")
    example = os.path.join(work, "inputs")
    os.mkdir(example)
    source = os.path.join(HERE, "..", "examples", "TANK1.QIN")
    if species:
        text = open(source).read().replace("SPECIES = AMMONIA,", "SPECIES = %s," % species)
        source = os.path.join(work, "TANK1.QIN")
        open(source, "w").write(text)
    subprocess.run([qmtool, "prep", source], cwd=example, check=True, stdout=subprocess.DEVNULL)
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
    print("typical run%s: median %.2f ms, best %.2f ms" % (" with " + species if species else "", mq * 1e3, min(tq) * 1e3))
    print("/bin/true:   median %.2f ms, best %.2f ms" % (mt * 1e3, min(tt) * 1e3))
    print("ratio (medians): %.2f" % (mq / mt))


if __name__ == "__main__":
    main()
