#!/usr/bin/env python3
"""scripts/run ended by a signal, or by the program closing, ends what it started: the
simulators and the program, its network namespace, its USB folder and its logs.

The script itself runs, copied into a tree of its own whose install and build steps,
sim-netns and programs are stand-ins: each program reports its process id on a pipe and
then sleeps, so the test knows what was started and can tell whether it is still up."""

import os
import select
import shutil
import signal
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUN = os.path.join(os.path.dirname(HERE), "run")
PROGRAMS = ("printer-sim", "cloud-sim", "update-sim", "zantor")
# What a program prints for the script to learn where it listens, before it sleeps.
ANNOUNCE = {
    "cloud-sim": "echo '[cloud-sim] listening on http://127.0.0.1:9'",
    "update-sim": "echo 'http://127.0.0.1:9'",
}


def write_script(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def alive(pid):
    """Whether the process is up; a zombie waiting for its parent counts as ended."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class RunCleanupTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="run_cleanup_")
        scripts = os.path.join(self.root, "scripts")
        self.bin = os.path.join(self.root, "build", "bin")
        self.tmp = os.path.join(self.root, "tmp")
        for folder in (scripts, self.bin, self.tmp):
            os.makedirs(folder)
        shutil.copy(RUN, scripts)
        self.pipe = os.path.join(self.root, "started")
        os.mkfifo(self.pipe)
        self.netns_log = os.path.join(self.root, "netns.log")
        for step in ("install-deps", "build"):
            write_script(os.path.join(scripts, step), "#!/bin/sh\nexit 0\n")
        write_script(
            os.path.join(scripts, "sim-netns"), "#!/bin/sh\n"
            f"echo \"$1 $2\" >> '{self.netns_log}'\n"
            "case $1 in\n"
            "  up) echo '10.231.7.1 10.231.7.2' ;;\n"
            "  exec) shift 2; exec \"$@\" ;;\n"
            "esac\n")
        self.ending = os.path.join(self.root, "ending")
        os.mkfifo(self.ending)
        for name in PROGRAMS:
            write_script(
                os.path.join(self.bin, name), "#!/bin/sh\n"
                f"{ANNOUNCE.get(name, ':')}\n"
                f"echo \"{name} $$\" > '{self.pipe}'\n"
                "exec sleep 600\n")
        self.pids = {}
        self.started = []

    def tearDown(self):
        # A failed case leaves nothing running either.
        for pid in self.started:
            if alive(pid):
                os.kill(pid, signal.SIGKILL)
        shutil.rmtree(self.root)

    def start(self, **extra_env):
        env = dict(os.environ, BUILD_DIR=os.path.join(self.root, "build"), TMPDIR=self.tmp, DISPLAY=":0")
        env.pop("SIM_ADDRESS", None)
        env.update(extra_env)
        # Held open for reading and writing, so that waiting for the programs' reports
        # never blocks on the pipe's open.
        reports = os.open(self.pipe, os.O_RDWR)
        script = subprocess.Popen([os.path.join(self.root, "scripts", "run")], env=env, start_new_session=True,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        text = ""
        with os.fdopen(reports, "r") as pipe:
            while len(self.pids) < len(PROGRAMS):
                ready, _, _ = select.select([pipe], [], [], 60)
                if not ready:
                    os.killpg(script.pid, signal.SIGKILL)
                    script.wait()
                    self.fail(f"started only {sorted(self.pids)}: {script.stderr.read().decode()}")
                text += os.read(pipe.fileno(), 4096).decode()
                *lines, text = text.split("\n")
                for line in lines:
                    name, pid = line.split()
                    self.pids[name] = int(pid)
                    self.started.append(int(pid))
        return script

    def assert_all_ended(self, script, expected_status):
        status = script.wait(timeout=60)
        errors = script.stderr.read().decode()
        script.stderr.close()
        self.assertEqual(status, expected_status, errors)
        self.assertEqual({name: pid for name, pid in self.pids.items() if alive(pid)}, {}, errors)
        self.assertEqual(os.listdir(self.tmp), [], "the USB folder and the logs are removed")

    def netns_calls(self):
        if not os.path.exists(self.netns_log):
            return []
        with open(self.netns_log, encoding="utf-8") as f:
            return f.read().split("\n")[:-1]

    def test_every_way_the_script_ends_ends_what_it_started(self):
        # (how it ends, the script's exit status)
        cases = [
            ("TERM to the script", lambda s: os.kill(s.pid, signal.SIGTERM), 143),
            # Ctrl+C reaches every process of the terminal's group; a program started in
            # the background of a script ignores it, so the script must end it.
            ("Ctrl+C", lambda s: os.killpg(s.pid, signal.SIGINT), 130),
            ("INT to the script", lambda s: os.kill(s.pid, signal.SIGINT), 130),
            ("the terminal closed", lambda s: os.kill(s.pid, signal.SIGHUP), 129),
            ("QUIT", lambda s: os.killpg(s.pid, signal.SIGQUIT), 131),
            ("the program ended", lambda s: os.kill(self.pids["zantor"], signal.SIGTERM), 143),
        ]
        for name, end, expected_status in cases:
            with self.subTest(name):
                self.pids = {}
                shutil.rmtree(self.tmp)
                os.makedirs(self.tmp)
                open(self.netns_log, "w", encoding="utf-8").close()
                script = self.start()
                end(script)
                self.assert_all_ended(script, expected_status)
                calls = self.netns_calls()
                if os.geteuid() != 0:
                    # Without root the script puts the printer on loopback.
                    self.assertEqual(calls, [])
                    continue
                namespaces = {call.split()[1] for call in calls if call.startswith("up ")}
                self.assertEqual(len(namespaces), 1, calls)
                self.assertIn(f"down {namespaces.pop()}", calls)

    def test_a_second_signal_while_it_cleans_up_leaves_nothing_behind(self):
        # timeout(1) sends TERM to the script and then to its whole group: the second one
        # reaches the script while it ends what it started. Here the program takes its
        # time to end and says when it begins to, so the second TERM comes just then.
        write_script(
            os.path.join(self.bin, "zantor"), "#!/bin/sh\n"
            f"trap \"echo ending > '{self.ending}'; kill \\$asleep; sleep 1; exit 0\" TERM\n"
            f"echo \"zantor $$\" > '{self.pipe}'\n"
            "sleep 600 &\n"
            "asleep=$!\n"
            "wait\n")
        ending = os.open(self.ending, os.O_RDWR)
        try:
            script = self.start()
            os.kill(script.pid, signal.SIGTERM)
            ready, _, _ = select.select([ending], [], [], 60)
            self.assertTrue(ready, "the script began to end the program")
            os.killpg(script.pid, signal.SIGTERM)
            self.assert_all_ended(script, 143)
        finally:
            os.close(ending)
        calls = self.netns_calls()
        if os.geteuid() == 0:
            namespaces = {call.split()[1] for call in calls if call.startswith("up ")}
            self.assertEqual(len(namespaces), 1, calls)
            self.assertIn(f"down {namespaces.pop()}", calls)

    def test_a_printer_on_loopback_ends_too_and_no_namespace_is_made(self):
        script = self.start(SIM_ADDRESS="127.0.3.4")
        os.kill(script.pid, signal.SIGTERM)
        self.assert_all_ended(script, 143)
        self.assertEqual(self.netns_calls(), [])


if __name__ == "__main__":
    unittest.main()
