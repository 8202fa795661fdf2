#!/usr/bin/python3
# How long the X11 desktop wallpaper takes to end on SIGTERM: ROUNDS runs, each started on its own
# under Xvfb, left to draw for a random half second to a second once it says it draws (so the
# signal lands anywhere in a frame), then sent SIGTERM and timed until the process has exited and
# been reaped. Each run is split at the wallpaper's own "ended by SIGTERM" line, written once it
# has left its last frame on the root: the signal to that line (noticing it, finishing the frame
# under way, the last frame drawn again, read back and set), that line to the exit (the teardown).
# With no load of the script's own, then with one busy loop per core (other processes wanting
# every core, as a build does); the load average after each shows what else the machine ran.
# One rasteriser thread, as every figure of bench/ (LP_NUM_THREADS=1); the screen's size is the
# first option after the build folder (default 1920x1080, one desktop monitor).
# Reports only: it never fails a build. Skips with one line where Xvfb is missing.
# usage: bench/sigterm_latency.py [BUILD_DIR [WxH]]   (default: build-bench, as `make bench` uses)
import itertools
import os
import queue
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROUNDS = 20
ENDED = "wallpaper: ended by SIGTERM"
SEED = 20270104
PREFS = itertools.count()  # each run a store of its own


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] else os.path.join(repo, "build-bench")
    size = sys.argv[2] if len(sys.argv) > 2 else "1920x1080"
    stardrift = os.path.join(build, "app", "stardrift")
    if not os.access(stardrift, os.X_OK):
        print(f"sigterm_latency: {stardrift} not built")
        return
    if shutil.which("Xvfb") is None:
        print("sigterm_latency: skipped, Xvfb is missing (scripts/install-deps installs it)")
        return
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=work, LP_NUM_THREADS="1")
        env.pop("WAYLAND_DISPLAY", None)  # the X11 wallpaper, whatever session runs the bench
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-screen", "0",
                                 size + "x24"], pass_fds=[write_fd], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write_fd)
        display = os.read(read_fd, 32).decode().strip()
        os.close(read_fd)
        env["DISPLAY"] = ":" + display
        rng = random.Random(SEED)
        cores = os.cpu_count() or 1
        print(f"SIGTERM to exit, the X11 wallpaper at {size} under Xvfb, one rasteriser thread, "
              f"{ROUNDS} runs each ({cores} cores):")
        try:
            report("none of ours busy", measure(stardrift, env, work, rng))
            busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(cores)]
            try:
                time.sleep(1.0)
                report(f"{cores} busy loops", measure(stardrift, env, work, rng))
            finally:
                for b in busy:
                    b.kill()
                    b.wait()
        finally:
            xvfb.terminate()
            xvfb.wait()


# ROUNDS runs: a list of (signal to exit, signal to the ended line, ended line to exit) in ms, or
# None with the line that says why a run could not be measured.
def measure(stardrift, env, work, rng):
    runs = []
    for i in range(ROUNDS):
        prefs = os.path.join(work, f"prefs-{next(PREFS)}.db")
        wallpaper = subprocess.Popen([stardrift, "wallpaper", "--prefs", prefs], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        lines = queue.Queue()

        def read(stream=wallpaper.stderr, into=lines):
            for line in stream:
                into.put((time.monotonic(), line))
            into.put((time.monotonic(), None))

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        try:
            if wait_for(lines, "wallpaper: drawing on", 30.0) is None:
                print(f"sigterm_latency: run {i + 1}: the wallpaper did not start drawing")
                return None
            time.sleep(0.5 + rng.random() * 0.5)
            sent = time.monotonic()
            wallpaper.send_signal(signal.SIGTERM)
            wallpaper.wait()
            exited = time.monotonic()
        finally:
            if wallpaper.poll() is None:
                wallpaper.kill()
                wallpaper.wait()
        reader.join(5.0)
        ended = wait_for(lines, ENDED, 1.0)
        if wallpaper.returncode != 0 or ended is None:
            print(f"sigterm_latency: run {i + 1} exited {wallpaper.returncode} without '{ENDED}'")
            return None
        runs.append(((exited - sent) * 1000, (ended - sent) * 1000, (exited - ended) * 1000))
    return runs


def wait_for(lines, text, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            at, line = lines.get(timeout=max(0.0, end - time.monotonic()))
        except queue.Empty:
            break
        if line is None:
            break
        if text in line:
            return at
    return None


def report(condition, runs):
    if not runs:
        return
    load = os.getloadavg()[0]  # the machine's other work too: a shared one is never quite idle
    print(f"  {condition} (load average {load:.1f} after):")
    names = ("signal to exit", "  signal to the ended line", "  ended line to exit")
    for k, name in enumerate(names):
        values = [r[k] for r in runs]
        p90 = statistics.quantiles(values, n=10, method="inclusive")[-1]
        print(f"    {name:28} median {statistics.median(values):6.1f} ms, p90 {p90:6.1f} ms, "
              f"max {max(values):6.1f} ms")


if __name__ == "__main__":
    main()
