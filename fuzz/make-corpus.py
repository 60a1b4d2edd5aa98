#!/usr/bin/env python3
"""Builds the seeds of the fuzz harnesses' corpora from the test fixtures.

    fuzz/make-corpus.py            # adds the seeds to fuzz/corpus/<harness>/

Sources: the inputs of the cases of tests/cases, the shipped compound database data/QUELMORA.QMD
(the database of the example analysis of examples/), a few hand-made texts for the line rules of
the reader, and analyses whose numbers take the rarer routes of the number editing (the E form,
a rounding that carries into the next power of ten, halves, subnormal values). Each seed is
named after the SHA-1 of its bytes, as libFuzzer names its inputs; the inputs already kept in a
corpus (what campaigns merged in) stay. Run this again only when the fixtures change in kind;
fuzz/campaign.sh minimises the corpora.
"""
import hashlib
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
SEPARATOR = b"\n@@QM@@\n"  # as in fuzz/run.cpp


def lines(data):
    return data.replace(b"\r\n", b"\n").split(b"\n")


def input_files(case):
    """The files a case's run starts with: those of its input folder and the shared ones that its
    shared.txt names for input/ (tests/cases_test.cpp)."""
    files = {}
    folder = case / "input"
    if folder.is_dir():
        if any(p.is_dir() for p in folder.iterdir()):
            return None
        files = {p.name: p.read_bytes() for p in folder.iterdir()}
    manifest = case / "shared.txt"
    if manifest.is_file():
        for line in manifest.read_text().splitlines():
            where, _, shared = line.partition(" = ")
            if where.startswith("input/"):
                files[where[len("input/"):]] = (case.parent / "shared" / shared).read_bytes()
    return files


def analyses():
    """(run-name file, input file, database) of every fixture case that a run can start from."""
    cases = sorted(p for p in (ROOT / "tests" / "cases").iterdir() if p.is_dir() and p.name != "shared")
    for case in cases:
        files = input_files(case)
        if not files or "KELDRA$$.TIT" not in files:
            continue
        tit = files["KELDRA$$.TIT"]
        recs = lines(tit)
        name = recs[0][:8].strip().decode("latin-1") if recs else ""
        qmu = files.get(name + ".QMU", b"") if name else b""
        db = b""
        if len(recs) > 2:
            db = files.get(recs[2][:255].strip().decode("latin-1"), b"")
        yield case / "input", tit, qmu, db


def spread(items, limit):
    """At most `limit` of the items, taken evenly over the list (the folders are sorted by kind)."""
    items = list(items)
    if len(items) <= limit:
        return items
    return [items[(k * len(items)) // limit] for k in range(limit)]


def write(harness, seeds, limit):
    seeds = spread(dict.fromkeys(seeds), limit)
    out = CORPUS / harness
    out.mkdir(parents=True, exist_ok=True)
    added = 0
    for data in seeds:
        path = out / hashlib.sha1(data).hexdigest()
        if not path.exists():
            path.write_bytes(data)
            added += 1
    print(f"{harness}: {len(seeds)} seeds, {added} new")


def with_values(qmu, mintemp, maxtemp, diftemp, fractions):
    """The typical analysis's input file with other temperatures and species fractions: each
    value is the text of an E16.8 field."""
    recs = qmu.split(b"\r\n")
    field = lambda v: v.encode().rjust(16)
    for k, text in ((47, mintemp), (54, maxtemp), (61, diftemp)):
        assert recs[k].strip().startswith((b"-", b"1", b"5")), recs[k]
        recs[k] = field(text)
    # The species row: AMMONIA and WATER, each a name (0 as its value) and a fraction.
    recs[32] = field("0.") + field(fractions[0]) + field("0.") + field(fractions[1])
    return b"\r\n".join(recs)


# Temperatures and fractions whose echo in the report (G12.5) and whose table rows (G11.4) take
# the rarer routes of the number editing: the E form with large, small and subnormal
# magnitudes, roundings that carry into the next power of ten (9.999995, 99999.5, 9999.96),
# halves (123455, 1234565, 12345.5, 1000.25, 100.125), minus zero, and grids across such values.
NUMBER_EDITING = [
    ("-9.999995", "99999.5", "1.0E-40", ("89.999995", "10.000005")),
    ("123455.", "1234565.", "12345.5", ("99.99995", "0.00005")),
    ("-0.0", "9.5", "0.95", ("90.", "10.")),
    ("-1.0E+30", "3.4E+38", "1.0E+37", ("90.", "10.")),
    ("0.099999", "0.99995", "0.0999995", ("90.", "10.")),
    ("-50.", "150.", "10.", ("89.99995", "10.00005")),
    ("9.999", "10.001", "0.0001", ("90.", "10.")),
    ("9999.9", "10000.1", "0.01", ("90.", "10.")),
    ("-273.15", "-273.1", "0.001", ("90.", "10.")),
    ("-273.15", "-273.15", "273.15", ("90.", "10.")),
    ("999.995", "1000.005", "0.0005", ("1.0E-40", "99.99999")),
    # Exact halves at the last decimal of the F form (1, 2, 3, 4 and 5 decimals under G12.5).
    ("1000.25", "10000.5", "100.125", ("10.0625", "89.9375")),
    ("1.03125", "2.015625", "0.015625", ("0.15625", "99.84375")),
]


def main():
    all_analyses = list(analyses())

    runs = [tit + SEPARATOR + qmu + SEPARATOR + db for _, tit, qmu, db in all_analyses]
    # Output files there before the run (fourth part: which exist, which of them are links):
    # the report (104), report and error file (102), the error file as a link, a link file (105).
    typical = next(a for a in all_analyses if a[0].parent.name == "typical-run")
    first = typical[1] + SEPARATOR + typical[2] + SEPARATOR + typical[3] + SEPARATOR
    taken = [first + bytes(t) for t in ([0x01, 0x00], [0x03, 0x00], [0x02, 0x02], [0x08, 0x08], [0x20, 0x00])]
    # Directories at output names (third byte), and inputs left out, made directories or links
    # (fourth byte: bit 0/1 KELDRA$$.TIT, 2/3 the input file, 4/5 the database, 6/7 links).
    taken += [first + bytes(t) for t in ([0x01, 0x00, 0x01], [0x04, 0x00, 0x04])]
    taken += [first + bytes([0, 0, 0, 1 << k]) for k in range(8)]
    # The typical analysis with the shipped database.
    shipped = ROOT / "data" / "QUELMORA.QMD"
    with_shipped = [typical[1] + SEPARATOR + typical[2] + SEPARATOR + shipped.read_bytes()] if shipped.is_file() else []
    numbers = [typical[1] + SEPARATOR + with_values(typical[2], *v) + SEPARATOR + typical[3] for v in NUMBER_EDITING]
    write("run", spread(dict.fromkeys(runs), 36) + taken + with_shipped + numbers, 70)
    write("block", (qmu for _, _, qmu, _ in all_analyses if qmu), 40)

    dbs = [db for _, _, _, db in all_analyses if db]
    if shipped.is_file():
        dbs.append(shipped.read_bytes())
    # A database cut inside a group, and one with its groups behind a heading of other text.
    dbs.append(dbs[0][: len(dbs[0]) // 2])
    dbs.append(b"HEADING LINE OF THE DATABASE\r\n" * 3 + dbs[0])
    write("dbscan", dbs, 30)

    # Reader: byte 0 the format (0 A, 1 I2, 2 I10, 3 3I10, 4 5E13.5, 5 5E16.8; 0x18 set: from a
    # file behind 64 KiB of filler), byte 1 the item count, byte 2 the text length of A (1, 3,
    # 8, 12, 255 by value mod 5) and the implied decimals, byte 3 the buffer offset.
    tit, qmu, db = all_analyses[0][1], all_analyses[0][2], all_analyses[0][3]
    reader = [
        bytes([0, 3, 4, 0]) + tit,          # run-name file: A into 255
        bytes([0, 3, 2, 0]) + tit,          # A into 8
        bytes([0, 8, 3, 0]) + db,           # database names: A into 12
        bytes([1, 4, 0, 0]) + db,           # class records: I2
        bytes([4, 52, 5, 0]) + db[32:],     # values: 5E13.5
        bytes([0, 6, 0, 0]) + qmu,          # flags: A into 1
        bytes([3, 3, 0, 0]) + qmu,          # counts: 3I10
        bytes([2, 1, 0, 0]) + qmu,          # trailing records: I10
        bytes([5, 12, 8, 0]) + b"  1.00000000E+01  9.00000000E+01        12345       20.\r\n"
                               b"-1.5E+02 -1.5D2 -1.5d+2  1.5-02  1 5  1.5E   \r\n",
        bytes([0x1d, 10, 3, 200]) + db,     # values from a file across the buffer's end
        bytes([0x18, 5, 3, 1]) + b"A" * 1024 + b"\r\n" + b"B" * 1025 + b"\r\nC\x1aD\r\n",
        bytes([3, 6, 0, 0]) + b"   -2147483648 2147483647\n+\n1 2\n\x1a",
        bytes([0, 4, 2, 0]) + b"line one\r\nline\ttwo\rx\nlast line without LF",
        bytes([4, 5, 8, 0]) + b"    1.5E+40    1.0E-45  .          3E         1E\n",
    ]
    write("reader", reader, 40)

    # View: a report, the separator and a link file after a byte that names its kind (0 OVL,
    # 1 TML, 2 VKL, 3 NDL, 4 BSL, 5 BTL), from the files the cases expect; a report alone; a
    # report cut inside its last table; the report of a run that stopped on an input error.
    kinds = ["OVL", "TML", "VKL", "NDL", "BSL", "BTL"]
    view = []
    for case in sorted(p for p in (ROOT / "tests" / "cases").iterdir() if (p / "expected").is_dir()):
        for report in sorted((case / "expected").glob("*.QMR")):
            links = [report.with_suffix("." + k) for k in kinds]
            present = [(k, l) for k, l in enumerate(links) if l.is_file()]
            if not present:
                view.append(report.read_bytes())
                continue
            k, link = present[len(view) % len(present)]
            view.append(report.read_bytes() + SEPARATOR + bytes([k]) + link.read_bytes())
    typical_report = (ROOT / "tests" / "cases" / "typical-run" / "expected" / "TANK1.QMR").read_bytes()
    view.append(typical_report[: len(typical_report) - 500])
    write("view", view, 40)


if __name__ == "__main__":
    main()
