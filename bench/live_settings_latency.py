#!/usr/bin/python3
# How soon a setting saved by another process shows in the running desktop wallpaper: 100 saves
# by `stardrift settings set`, each timed from the moment the command was started and from the
# moment it returned to the moment the wallpaper says it applied the change (its log line).
# The goal is within one frame of the save: the change is applied before the next frame is
# drawn, so the median and the worst must stay under the frame period.
# Reports only: it never fails a build. Skips with one line where Xvfb is missing.
# usage: bench/live_settings_latency.py [BUILD_DIR]   (default: build-bench, as `make bench` uses)
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SAVES = 100
APPLIED = "settings saved by another stardrift program"


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(repo, "build-bench")
    stardrift = os.path.join(build, "app", "stardrift")
    if not os.access(stardrift, os.X_OK):
        print(f"live_settings_latency: {stardrift} not built")
        return
    if shutil.which("Xvfb") is None:
        print("live_settings_latency: skipped, Xvfb is missing (scripts/install-deps installs it)")
        return
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=work, LP_NUM_THREADS="1")
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1080x2340x24"],
                                pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        display = os.read(read_fd, 32).decode().strip()
        os.close(read_fd)
        env["DISPLAY"] = ":" + display
        prefs = os.path.join(work, "prefs.db")
        wallpaper = subprocess.Popen([stardrift, "wallpaper", "--prefs", prefs], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        lines = queue.Queue()

        def read():
            for line in wallpaper.stderr:
                lines.put((time.monotonic(), line))

        threading.Thread(target=read, daemon=True).start()
        try:
            measure(stardrift, env, prefs, lines)
        finally:
            wallpaper.terminate()
            wallpaper.wait()
            xvfb.terminate()
            xvfb.wait()


def wait_for(lines, text, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            at, line = lines.get(timeout=max(0.0, end - time.monotonic()))
        except queue.Empty:
            break
        if text in line:
            return at
    return None


def measure(stardrift, env, prefs, lines):
    if wait_for(lines, "drawing on") is None:
        print("live_settings_latency: the wallpaper did not start drawing")
        return
    time.sleep(1.0)  # past the first frames, which build the caches and compile the shaders
    from_start, from_return = [], []
    for i in range(SAVES):
        started = time.monotonic()
        subprocess.run([stardrift, "settings", "set", "SpeedCamera", str(1 + i % 2), "--prefs", prefs], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        returned = time.monotonic()
        applied = wait_for(lines, APPLIED, 2.0)
        if applied is None:
            print(f"live_settings_latency: save {i + 1} was not applied within 2 s")
            return
        from_start.append((applied - started) * 1000)
        from_return.append((applied - returned) * 1000)
        time.sleep(0.05)
    period = 1000 / 60  # the default frame rate
    print(f"live settings, {SAVES} saves by another process (the frame period is {period:.1f} ms):")
    for name, values in (("from the save's start", from_start), ("from the save's return", from_return)):
        median, worst = statistics.median(values), max(values)
        p90 = statistics.quantiles(values, n=10)[-1]
        verdict = "met" if worst <= period else "MISSED"
        print(f"  {name:24} median {median:7.2f} ms, p90 {p90:7.2f} ms, worst {worst:7.2f} ms: {verdict}")


if __name__ == "__main__":
    main()
