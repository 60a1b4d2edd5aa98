#!/usr/bin/env python3
"""Times 1,000 analyses (copies of the example analysis examples/TANK1.QIN, each in a folder of
its own) run three ways with the built qmtool: one `qmtool prep FILE --run` after another, one
batch `qmtool prep --run -j 1 ...`, and one batch on every core (`-j N`, N the number of cores
this process may use). Prints the times and the batch's time on N cores as a fraction of the
runs one after another and of the batch on one core, beside 1.5 / N.

    scripts/bench_batch.py [PATH_TO_QMTOOL] [--analyses COUNT]"""
import argparse, os, shutil, subprocess, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(description="1,000 analyses one after another and as a batch")
    parser.add_argument("qmtool", nargs="?", default=os.path.join(HERE, "..", "build", "bin", "qmtool"))
    parser.add_argument("--analyses", type=int, default=1000)
    options = parser.parse_args()
    count = options.analyses
    qmtool = os.path.abspath(options.qmtool)
    cores = len(os.sched_getaffinity(0))
    example = os.path.join(HERE, "..", "examples", "TANK1.QIN")
    work = tempfile.mkdtemp(prefix="qm-batch-")
    env = {k: v for k, v in os.environ.items() if k != "QUELMORA_DB"}
    try:
        inputs = os.path.join(work, "inputs")
        os.mkdir(inputs)
        names = []
        for k in range(count):
            name = "T%04d.QIN" % k
            shutil.copy(example, os.path.join(inputs, name))
            names.append(os.path.join(inputs, name))

        def fresh(label):
            d = os.path.join(work, label)
            os.mkdir(d)
            return d

        d = fresh("one-after-another")
        t0 = time.perf_counter()
        for f in names:
            sub = os.path.join(d, os.path.splitext(os.path.basename(f))[0])
            os.mkdir(sub)
            subprocess.run([qmtool, "prep", f, "--run"], cwd=sub, env=env, check=True, stdout=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL)
        sequential = time.perf_counter() - t0

        def batch(jobs):
            d = fresh("batch-%d" % jobs)
            t0 = time.perf_counter()
            subprocess.run([qmtool, "prep", "--run", "-j", str(jobs)] + names, cwd=d, env=env, check=True,
                           stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            return time.perf_counter() - t0

        one = batch(1)
        many = batch(cores)
    finally:
        shutil.rmtree(work)
    print("%d analyses, %d cores" % (count, cores))
    print("one after another:  %7.2f s  (%.2f ms an analysis)" % (sequential, sequential / count * 1e3))
    print("batch, -j 1:        %7.2f s" % one)
    print("batch, -j %-3d       %7.2f s" % (cores, many))
    print("batch on %d cores / one after another: %.3f, / batch -j 1: %.3f (1.5 / %d = %.3f)" %
          (cores, many / sequential, many / one, cores, 1.5 / cores))


if __name__ == "__main__":
    main()
