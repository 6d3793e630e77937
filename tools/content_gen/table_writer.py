"""Table-writing helpers shared by every content generator: the table folder, CSV cells and rows,
and the registry of texts a generator adds to a text table."""
import csv
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE_DIR = os.path.join(ROOT, "content", "tables")


def cell(v):
    if v is None:
        return "<null>"
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, float):
        s = "%.6g" % v
        if "e" in s:
            s = repr(v)
        return s
    if isinstance(v, (list, tuple)):
        return ";".join(cell(x) for x in v)
    return str(v)


def write_table(name, header, rows):
    os.makedirs(TABLE_DIR, exist_ok=True)
    path = os.path.join(TABLE_DIR, name + ".csv")
    ids = set()
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        for r in rows:
            assert len(r) == len(header), (name, r)
            assert r[0] not in ids, (name, "duplicate id", r[0])
            ids.add(r[0])
            w.writerow([cell(x) for x in r])
    return path


class Texts:
    """Collects (id, eng, chinese) texts with ids in [low, high] for one text table; kr repeats eng."""

    def __init__(self, table, low, high):
        self.table = table
        self.low = low
        self.high = high
        self.rows = {}

    def add(self, tid, eng, cn):
        assert self.low <= tid <= self.high, tid
        old = self.rows.get(tid)
        assert old is None or old == (eng, cn), ("text id reused", tid, old, (eng, cn))
        self.rows[tid] = (eng, cn)
        return tid

    def write(self):
        rows = [[tid, eng, eng, cn] for tid, (eng, cn) in sorted(self.rows.items())]
        return write_table(self.table, ["id", "kr", "eng", "chinese"], rows)
