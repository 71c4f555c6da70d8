#!/usr/bin/env python3
"""The judge of scripts/bench (scripts/bench-judge) fed with recorded runs: the medians it
takes, its load rule (paired ratios judged at any load, a floor timed apart refused), the
benchmarks that failed, its
exit code, and the extraction of the bound lines from a run's output."""

import os
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
JUDGE = os.path.join(os.path.dirname(HERE), "bench-judge")
CORES = 4


def run_line(name, before=1.0, after=1.0, status=0):
    return f"RUN\t{name}\t{before}\t{after}\t{status}"


def ratio_bound(name, label, figure, floor, ratio, op, bound, paired=False):
    met = (ratio <= bound) if op == "<=" else (ratio >= bound)
    mark = " paired" if paired else ""
    return (f"BOUND\t{name}\t{label} | figure {figure} ms | floor {floor} ms | ratio {ratio}{mark} | "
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
    def three_runs(self, ratios, loads=(1.0, 1.0, 1.0), op="<=", bound=2.0, paired=True):
        lines = []
        for ratio, load in zip(ratios, loads):
            lines.append(run_line("bench_a", before=load, after=load))
            lines.append(ratio_bound("bench_a", "A: work against floor", 10 * ratio, 10, ratio, op, bound, paired))
        return lines

    def test_a_bound_is_judged_on_the_median_of_its_runs(self):
        # One run far over the bound, two under: the median (1.5) meets it.
        status, table = judge(self.three_runs([1.5, 9.0, 1.2]))
        self.assertEqual(status, 0, table)
        fields = row(table, "A:")
        self.assertIn("met", fields)
        self.assertIn("1.5", fields)

    def test_the_judge_exits_by_where_the_miss_fell(self):
        busy = (CORES + 1.0, CORES + 2.0, CORES + 1.5)
        cases = [
            # (ratios, loads, paired, exit, result): a paired ratio is judged whatever the
            # load (it falls on both halves of each round); a floor timed apart is refused
            # at any load, met or missed, so that no busy machine can waive a miss.
            ([2.5, 2.6, 2.4], (1.0, 1.0, 1.0), False, 1, "NOT paired"),
            ([2.5, 2.6, 2.4], (1.0, CORES + 1.0, 1.0), False, 1, "NOT paired"),
            ([2.5, 2.6, 2.4], (1.0, 1.0, 1.0), True, 1, "NOT met"),
            ([2.5, 2.6, 2.4], busy, True, 1, "NOT met"),
            ([1.0, 1.1, 0.9], (CORES + 3.0, CORES + 3.0, CORES + 3.0), False, 1, "NOT paired"),
            ([1.0, 1.1, 0.9], (1.0, 1.0, 1.0), False, 1, "NOT paired"),
            ([1.0, 1.1, 0.9], busy, True, 0, "met"),
        ]
        for ratios, loads, paired, expected, result in cases:
            with self.subTest(ratios=ratios, loads=loads, paired=paired):
                status, table = judge(self.three_runs(ratios, loads, paired=paired))
                self.assertEqual(status, expected, table)
                self.assertIn(result, " ".join(row(table, "A:")))
                self.assertIn("2.5" if ratios[0] == 2.5 else "1", row(table, "A:"))

    def test_a_count_is_judged_whatever_the_load(self):
        lines = []
        for figure in (5, 6, 5):
            lines.append(run_line("bench_f", before=CORES + 4, after=CORES + 4))
            lines.append(f"BOUND\tbench_f\tF: paints per update | figure {figure} paints | floor - | ratio - | "
                         f"bound <= 4 paints | NOT met")
        status, table = judge(lines)
        self.assertEqual(status, 1, table)
        self.assertIn("NOT", row(table, "F:"))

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

    def test_what_a_bound_line_holds_decides_whether_it_is_judged(self):
        # One bound of three runs per case: (figure, floor, ratio, unit, bound, exit, result).
        cases = [
            # A perfect wait: the median wait 0 ms, paired with the reference work.
            ("0 ms", "50 ms", "0 paired", "<= 1", 0, "met"),
            # A time in a unit the list does not hold is no count, met or not.
            ("3 \u00b5s", "-", "-", "<= 4 \u00b5s", 1, "NOT a listed unit"),
            ("3 usec", "2 usec", "1.5 paired", "<= 4", 1, "NOT a listed unit"),
            # A time without a floor is a time all the same.
            ("3 ms", "-", "-", "<= 4 ms", 1, "NOT paired"),
            # A listed count is judged on its figure.
            ("3 items", "-", "-", "<= 4 items", 0, "met"),
        ]
        for figure, floor, ratio, bound, expected, result in cases:
            with self.subTest(figure=figure, ratio=ratio):
                lines = []
                for _ in range(3):
                    lines.append(run_line("bench_g"))
                    lines.append(f"BOUND\tbench_g\tG: a bound | figure {figure} | floor {floor} | ratio {ratio} | "
                                 f"bound {bound} | met")
                status, table = judge(lines)
                self.assertEqual(status, expected, table)
                self.assertIn(result, " ".join(row(table, "G:")))

    def test_one_name_printed_twice_in_a_run_fails(self):
        lines = []
        for ratio in (1.0, 1.1, 0.9):
            lines.append(run_line("bench_e"))
            lines.append(ratio_bound("bench_e", "E: page against draw", 10, 10, ratio, "<=", 3))
            lines.append(ratio_bound("bench_e", "E: page against draw", 10, 10, ratio * 2, "<=", 3))
        status, table = judge(lines)
        self.assertEqual(status, 1, table)
        self.assertIn("TWICE", row(table, "E:"))


def gross(output):
    done = subprocess.run([JUDGE, "gross"], input=output, capture_output=True, text=True)
    return done.returncode, done.stdout


class GrossMiss(unittest.TestCase):
    """What scripts/test fails on: a paired ratio more than three times past its bound, in
    either direction, named; a near miss, a bound timed apart or a count never fails it."""

    def test_only_a_paired_ratio_far_past_its_bound_fails_the_suite(self):
        cases = [
            # (ratio field, bound field, fails)
            ("3.9 paired", "<= 1.3", False),  # exactly three times: a busy machine's miss
            ("4 paired", "<= 1.3", True),
            ("130 paired", "<= 1.3", True),  # the preflight's regression
            ("0.17 paired", ">= 0.5", False),
            ("0.16 paired", ">= 0.5", True),
            ("0 paired", "<= 1", False),  # a perfect wait
            ("40", "<= 1.3", False),  # timed apart: the table refuses it, the suite does not judge it
            ("-", "<= 4 paints", False),  # a count
        ]
        for ratio, bound, fails in cases:
            with self.subTest(ratio=ratio, bound=bound):
                line = f"[ bound ] H: subject against floor | figure 10 ms | floor 1 ms | ratio {ratio} | bound {bound} | x\n"
                status, out = gross("12: [ RUN      ] H.Case\n12: " + line + line.replace("H:", "I:", 1)
                                    .replace(ratio, "1 paired" if "paired" in ratio else ratio))
                self.assertEqual(status, 1 if fails else 0, out)
                self.assertEqual("H: subject against floor" in out, fails, out)
                self.assertNotIn("I:", out)

    def test_the_test_script_hands_its_bounds_to_the_rule(self):
        with open(os.path.join(os.path.dirname(HERE), "test")) as f:
            script = f.read()
        self.assertIn('bench-judge" gross', script)


def extract(name, output):
    done = subprocess.run([JUDGE, "extract", name], input=output, capture_output=True, text=True)
    return done.returncode, done.stdout


class BoundLineExtraction(unittest.TestCase):
    """What scripts/bench keeps of a run's output: every bound line, from a program and from
    CTest's verbose output (the test's number before each line), and nothing else."""

    PROGRAM = ("frame_bench: 3 runs\n"
               "[ bound ] frame_bench: plain frame against MD5 alone | figure 3 ms | floor 2 ms | ratio 1.5 paired "
               "| bound <= 1.5 | met\n"
               "a line that mentions [ bound ] in passing\n")
    SUITE = ("12: [ RUN      ] LinkHealthBench.Assess\n"
             "12: [ bound ] LinkHealthBench: 10^6 assessments | figure 9 ms | floor 2 ms | ratio 4.5 paired | "
             "bound <= 4 | NOT met\n"
             "12: [       OK ] LinkHealthBench.Assess (20 ms)\n"
             "[ bound ] B: second | figure 1 ms | floor 1 ms | ratio 1 paired | bound <= 2 | met\n"
             "[ bound ] C: apart | figure 1 ms | floor 1 ms | ratio 1 | bound <= 2 | met\n")

    def test_every_bound_line_becomes_a_record_of_its_benchmark(self):
        cases = [
            ("frame_bench", self.PROGRAM, ["frame_bench: plain frame against MD5 alone"]),
            ("mobile_tests:LinkHealthBench", self.SUITE, ["LinkHealthBench: 10^6 assessments", "B: second", "C: apart"]),
            # Names with the characters sed's replacement would take for its own.
            ("a/b&c\\d", self.PROGRAM, ["frame_bench: plain frame against MD5 alone"]),
        ]
        for name, output, labels in cases:
            with self.subTest(name=name):
                status, records = extract(name, output)
                self.assertEqual(status, 0, records)
                lines = records.splitlines()
                self.assertEqual(len(lines), len(labels), records)
                for line, label in zip(lines, labels):
                    kind, benchmark, rest = line.split("\t")
                    self.assertEqual((kind, benchmark), ("BOUND", name))
                    self.assertTrue(rest.startswith(label + " | figure "), rest)

    def test_extracted_records_are_what_the_judge_judges(self):
        # A miss of a paired bound on a busy machine, through extraction and judge: exit 1;
        # the paired bound that met reads met, the one timed apart is refused.
        _, records = extract("mobile_tests:LinkHealthBench", self.SUITE)
        lines = []
        for _ in range(3):
            lines.append(run_line("mobile_tests:LinkHealthBench", before=CORES + 3, after=CORES + 3))
            lines.extend(records.splitlines())
        status, table = judge(lines)
        self.assertEqual(status, 1, table)
        self.assertIn("NOT", row(table, "LinkHealthBench:"))
        self.assertIn("met", row(table, "B:"))
        self.assertIn("paired", row(table, "C:"))
        self.assertIn("NOT", row(table, "C:"))

    def test_the_bench_script_keeps_its_bounds_through_the_judge(self):
        # scripts/bench hands every run's output to the extraction, not to a copy of it.
        with open(os.path.join(os.path.dirname(HERE), "bench")) as f:
            bench = f.read()
        self.assertIn('bench-judge" extract "$name" <"$work/out" >>"$records"', bench)


if __name__ == "__main__":
    unittest.main()
