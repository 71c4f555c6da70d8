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
import sys
import tempfile
import time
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


def process_state(pid):
    """(state letter, session id) of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return fields[0], int(fields[3])


def alive(pid):
    """Whether the process is up; a zombie waiting for its parent counts as ended."""
    state = process_state(pid)
    return state is not None and state[0] != "Z"


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except (FileNotFoundError, ProcessLookupError):
        return "?"


def running_in_session(script):
    """The processes of the script's session that are still up, by process id. Once the
    script has been waited for and its session has emptied, its number may go to another
    process: a session led by that one is not the script's."""
    if script.poll() is not None and process_state(script.pid) is not None:
        return []
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            state = process_state(int(entry))
            if state is not None and state[0] != "Z" and state[1] == script.pid:
                pids.append(int(entry))
    return pids


def wait_for_ends(pids, seconds):
    """Waits at most `seconds` for the processes to end (each a process descriptor
    that turns readable when it does); returns those still up."""
    descriptors = {}
    for pid in pids:
        try:
            descriptors[os.pidfd_open(pid)] = pid
        except ProcessLookupError:
            pass
    try:
        deadline = time.monotonic() + seconds
        while descriptors:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            ended, _, _ = select.select(list(descriptors), [], [], remaining)
            for fd in ended:
                os.close(fd)
                del descriptors[fd]
    finally:
        for fd in descriptors:
            os.close(fd)
    return [pid for pid in pids if alive(pid)]


def read_what_is_there(stream):
    """What the script wrote on a pipe, without waiting for a writer left running."""
    os.set_blocking(stream.fileno(), False)
    chunks = []
    try:
        while chunk := os.read(stream.fileno(), 65536):
            chunks.append(chunk)
    except BlockingIOError:
        chunks.append(b"\n(the pipe is still held open by a process left running)")
    stream.close()
    return b"".join(chunks).decode(errors="replace")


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
        self.scripts = []

    def tearDown(self):
        while self.scripts:
            self.kill_session(self.scripts[-1])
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
        self.scripts.append(script)
        text = ""
        with os.fdopen(reports, "r") as pipe:
            while len(self.pids) < len(PROGRAMS):
                ready, _, _ = select.select([pipe], [], [], 60)
                if not ready:
                    self.kill_session(script)
                    self.fail(f"started only {sorted(self.pids)}: {read_what_is_there(script.stderr)}")
                text += os.read(pipe.fileno(), 4096).decode()
                *lines, text = text.split("\n")
                for line in lines:
                    name, pid = line.split()
                    self.pids[name] = int(pid)
        return script

    def assert_all_ended(self, script, expected_status):
        """The script ends with the status, and nothing it started (nor anything those
        started) runs on: a process left behind fails the case by name at once."""
        try:
            status = script.wait(timeout=60)
        except subprocess.TimeoutExpired:
            status = None
        # The script waits for each program it ends, so once it is gone its programs
        # are too; a grandchild may take a moment after its parent to go.
        left = wait_for_ends(running_in_session(script), 5)
        named = {pid: name for name, pid in self.pids.items()}
        left_behind = sorted(f"{named.get(pid, command_line(pid))} (pid {pid})" for pid in left)
        self.kill_session(script)
        errors = read_what_is_there(script.stderr)
        self.assertIsNotNone(status, f"the script did not end; running: {left_behind}\n{errors}")
        self.assertEqual(status, expected_status, errors)
        self.assertEqual(left_behind, [], errors)
        self.assertEqual(os.listdir(self.tmp), [], "the USB folder and the logs are removed")

    def kill_session(self, script):
        """Ends whatever of the script's session still runs, so that a failed case leaves
        nothing behind either."""
        running = running_in_session(script)
        for pid in running:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        wait_for_ends(running, 5)
        if script.poll() is None:
            script.kill()
        script.wait()
        if script in self.scripts:
            self.scripts.remove(script)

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
        # reaches the script while it ends what it started. Here the program says when it
        # begins to end and then waits for the test, so the second TERM comes just then.
        # It starts no process of its own: a child forked just before the end could miss
        # its TERM (it has the parent's handler until it sets its own) and outlive it.
        go = os.path.join(self.root, "go")
        os.mkfifo(go)
        write_script(
            os.path.join(self.bin, "zantor"), f"#!{sys.executable}\n"
            "import os, signal\n"
            "def end(*_):\n"
            "    signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
            f"    with open({self.ending!r}, 'w') as f: f.write('ending\\n')\n"
            f"    with open({go!r}) as f: f.readline()\n"
            "    os._exit(0)\n"
            "signal.signal(signal.SIGTERM, end)\n"
            f"with open({self.pipe!r}, 'w') as f: f.write(f'zantor {{os.getpid()}}\\n')\n"
            "while True: signal.pause()\n")
        ending = os.open(self.ending, os.O_RDWR)
        going = os.open(go, os.O_RDWR)
        try:
            script = self.start()
            os.kill(script.pid, signal.SIGTERM)
            ready, _, _ = select.select([ending], [], [], 60)
            self.assertTrue(ready, "the script began to end the program")
            os.killpg(script.pid, signal.SIGTERM)
            os.write(going, b"go\n")
            self.assert_all_ended(script, 143)
        finally:
            os.close(ending)
            os.close(going)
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
