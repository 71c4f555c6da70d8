#!/usr/bin/env python3
"""The judge of scripts/bench (scripts/bench-judge) fed with recorded runs: the medians it
takes, its calm rule, the benchmarks that failed, and its exit code."""

import os
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
JUDGE = os.path.join(os.path.dirname(HERE), "bench-judge")
CORES = 4


def run_line(name, before=1.0, after=1.0, status=0):
    return f"RUN\t{name}\t{before}\t{after}\t{status}"


def ratio_bound(name, label, figure, floor, ratio, op, bound):
    met = (ratio <= bound) if op == "<=" else (ratio >= bound)
    return (f"BOUND\t{name}\t{label} | figure {figure} ms | floor {floor} ms | ratio {ratio} | "
            f"bound {op} {bound} | {'met' if met else 'NOT met'}")


def judge(lines):
    with tempfile.NamedTemporaryFile("w", suffix=".records", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        path = f.name
    try:
        done = subprocess.run([JUDGE, path, str(CORES)], capture_output=True, text=True)
    finally:
        os.unlink(path)
    return done.returncode, done.stdout


def row(table, label):
    rows = [line for line in table.splitlines() if line.startswith(label)]
    assert len(rows) == 1, (label, table)
    return rows[0].split()


class BenchJudge(unittest.TestCase):
    def three_runs(self, ratios, loads=(1.0, 1.0, 1.0), op="<=", bound=2.0):
        lines = []
        for ratio, load in zip(ratios, loads):
            lines.append(run_line("bench_a", before=load, after=load))
            lines.append(ratio_bound("bench_a", "A: work against floor", 10 * ratio, 10, ratio, op, bound))
        return lines

    def test_a_bound_is_judged_on_the_median_of_its_runs(self):
        # One run far over the bound, two under: the median (1.5) meets it.
        status, table = judge(self.three_runs([1.5, 9.0, 1.2]))
        self.assertEqual(status, 0, table)
        fields = row(table, "A:")
        self.assertIn("met", fields)
        self.assertIn("1.5", fields)

    def test_the_judge_exits_by_where_the_miss_fell(self):
        cases = [
            # (ratios, loads, exit, result): calm misses fail, busy misses are not judged.
            ([2.5, 2.6, 2.4], (1.0, 1.0, 1.0), 1, "NOT"),
            ([2.5, 2.6, 2.4], (1.0, CORES + 1.0, 1.0), 0, "not"),
            ([1.0, 1.1, 0.9], (CORES + 3.0, CORES + 3.0, CORES + 3.0), 0, "met"),
        ]
        for ratios, loads, expected, result in cases:
            with self.subTest(ratios=ratios, loads=loads):
                status, table = judge(self.three_runs(ratios, loads))
                self.assertEqual(status, expected, table)
                self.assertIn(result, row(table, "A:"))

    def test_an_at_least_bound_is_met_from_above(self):
        status, table = judge(self.three_runs([0.6, 0.4, 0.7], op=">=", bound=0.5))
        self.assertEqual(status, 0, table)
        status, table = judge(self.three_runs([0.4, 0.6, 0.45], op=">=", bound=0.5))
        self.assertEqual(status, 1, table)

    def test_a_failed_benchmark_fails_the_judge_even_on_a_busy_machine(self):
        lines = [run_line("bench_b", before=CORES + 2, after=CORES + 2, status=1)]
        lines += self.three_runs([1.0, 1.0, 1.0])
        status, table = judge(lines)
        self.assertEqual(status, 1, table)
        self.assertIn("FAILED", row(table, "bench_b"))

    def test_a_benchmark_without_a_bound_line_says_so(self):
        status, table = judge([run_line("bench_c")])
        self.assertEqual(status, 0, table)
        self.assertEqual(row(table, "bench_c")[1:3], ["-", "-"])
        self.assertIn("no bound", row(table, "bench_c")[-3] + " " + row(table, "bench_c")[-2])

    def test_a_bound_without_a_floor_is_judged_on_its_figure(self):
        lines = []
        for figure in (3, 5, 4):
            lines.append(run_line("bench_d"))
            lines.append(f"BOUND\tbench_d\tD: paints per update | figure {figure} paints | floor - | ratio - | "
                         f"bound <= 4 paints | met")
        status, table = judge(lines)
        self.assertEqual(status, 0, table)
        self.assertIn("met", row(table, "D:"))

    def test_one_name_printed_twice_in_a_run_fails(self):
        lines = []
        for ratio in (1.0, 1.1, 0.9):
            lines.append(run_line("bench_e"))
            lines.append(ratio_bound("bench_e", "E: page against draw", 10, 10, ratio, "<=", 3))
            lines.append(ratio_bound("bench_e", "E: page against draw", 10, 10, ratio * 2, "<=", 3))
        status, table = judge(lines)
        self.assertEqual(status, 1, table)
        self.assertIn("TWICE", row(table, "E:"))


if __name__ == "__main__":
    unittest.main()
