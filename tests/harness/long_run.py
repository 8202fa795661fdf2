#!/usr/bin/env python3
# A long real run: the X11 desktop wallpaper under Xvfb with openbox, while this process saves a
# setting with `stardrift settings set` every few seconds, as another program would. Samples the
# wallpaper's file descriptors, threads and resident memory every two seconds.
# Fails only on exact facts: a file descriptor or thread count that moves after the first minute,
# a write that returned but is not stored at the end, the wallpaper ending by itself. Resident
# memory and late frames are printed, never judged.
# usage: long_run.py STARDRIFT [--minutes M] [--seed S]
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness_common as common  # noqa: E402

SCREEN = "1280x720x24"  # the desktop tests' own
SAMPLE_SECONDS = 2.0
REPORT_SECONDS = 300.0  # a line of the figures so far, to see a trend in a long run
# What the other process saves: everything the wallpaper shows, but not Fps, so that the rate
# the late frames are counted against stays the default one.
WRITES = {
    "BackgroundColor": lambda rng: ",".join(f"{rng.randrange(101) / 100:g}" for _ in range(3)) + ",1",
    "Color1": lambda rng: ",".join(f"{rng.randrange(101) / 100:g}" for _ in range(3)) + ",0.8",
    "Color2": lambda rng: ",".join(f"{rng.randrange(101) / 100:g}" for _ in range(3)) + ",0.8",
    "StarsType": lambda rng: str(rng.randrange(8)),
    "SpeedCamera": lambda rng: str(rng.randrange(6)),
    "Gyroscope": lambda rng: rng.choice(["true", "false"]),
}


def sample(pid):
    """(file descriptors, threads, resident kB) of pid now. The descriptors are the least of three
    reads: the status file's writer holds one for a moment, a leak stays in all three."""
    fds = None
    for _ in range(3):
        count = len(os.listdir(f"/proc/{pid}/fd"))
        fds = count if fds is None else min(fds, count)
        time.sleep(0.02)
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            fields[name] = value.split()
    return fds, int(fields["Threads"][0]), int(fields["VmRSS"][0])


def wait_for(path, text, process, patience=60.0):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline and process.poll() is None:
        with open(path) as log:
            if text in log.read():
                return True
        time.sleep(0.05)
    return False


def frames_drawn(stardrift, env):
    status, out, _ = common.run([stardrift, "status", "--json"], env)
    return json.loads(out)["frames_drawn"] if status == 0 else None


def default_rate(stardrift, env, prefs):
    """The frames a second of the default Fps (index 0), as the frame-rate drop-down names it."""
    _, out, _ = common.run([stardrift, "headless", "--list-names", "--activity", "--prefs", prefs], env)
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) > 8 and fields[1] == "fpsDropdown":
            return float(fields[8].split()[0])
    return None


def start_openbox(display, env, folder):
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env={**env, "DISPLAY": display},
                               stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "openbox.txt"), "w"))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        status, out, _ = common.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], {**env, "DISPLAY": display})
        if status == 0 and "window id" in out:
            return openbox
        time.sleep(0.1)
    common.stop(openbox)
    raise SystemExit("long run: openbox did not announce itself")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("stardrift")
    parser.add_argument("--minutes", type=float, default=5.0)
    parser.add_argument("--warm-up", type=float, default=60.0, help="seconds before counts must hold")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keys", default=",".join(sorted(WRITES)),
                        help="the settings the other process saves, comma-separated (default: all of "
                             + ", ".join(sorted(WRITES)) + ")")
    options = parser.parse_args()
    keys = options.keys.split(",")
    if not keys or any(key not in WRITES for key in keys):
        parser.error(f"--keys {options.keys}: expected names from {', '.join(sorted(WRITES))}")
    common.skip_without(["Xvfb", "openbox", "xprop"], "long run")
    seed = options.seed if options.seed is not None else int.from_bytes(os.urandom(4), "little")
    print(f"long run: seed {seed}, {options.minutes:g} minutes", flush=True)
    rng = random.Random(seed)
    stardrift = options.stardrift
    folder = common.temporary_folder("stardrift-long-run-")
    prefs = os.path.join(folder, "prefs.db")
    env = common.settings_env(folder)
    started = []  # stopped by their own ids, last first
    faults = []
    try:
        xvfb, display = common.start_xvfb(folder, SCREEN)
        if xvfb is None:
            raise SystemExit(f"long run: {display}")
        started.append(xvfb)
        started.append(start_openbox(display, env, folder))
        rate = default_rate(stardrift, env, os.path.join(folder, "names.db"))
        log_path = os.path.join(folder, "wallpaper.txt")
        wallpaper = subprocess.Popen([stardrift, "wallpaper", "--stats", "--prefs", prefs],
                                     env={**env, "DISPLAY": display}, stdout=subprocess.PIPE,
                                     stderr=open(log_path, "w"), text=True)
        started.append(wallpaper)
        if not wait_for(log_path, "wallpaper: drawing on", wallpaper):
            raise SystemExit("long run: the wallpaper did not start drawing: " + open(log_path).read()[-400:])
        begin = time.monotonic()
        end = begin + options.minutes * 60
        next_write = begin + rng.uniform(2, 4)
        last = {}  # key: the value of its last write that returned
        writes = 0
        baseline = None  # (fds, threads) at the end of the warm-up
        warm = None  # (time, frames drawn, resident kB) at the end of the warm-up
        samples = 0
        next_report = begin + REPORT_SECONDS
        while time.monotonic() < end and wallpaper.poll() is None:
            now = time.monotonic()
            if now >= next_write:
                key = rng.choice(keys)
                value = WRITES[key](rng)
                status, _, err = common.run([stardrift, "settings", "set", key, value, "--prefs", prefs], env)
                if status != 0:
                    faults.append(f"settings set {key} {value} exited {status}: {err.strip()}")
                last[key] = value
                writes += 1
                next_write = now + rng.uniform(2, 4)
            fds, threads, rss = sample(wallpaper.pid)
            samples += 1
            if now >= next_report:
                print(f"long run: minute {(now - begin) / 60:.0f}: resident memory {rss / 1024:.1f} MB, "
                      f"{fds} file descriptors, {threads} threads", flush=True)
                next_report += REPORT_SECONDS
            if now - begin >= options.warm_up:
                if baseline is None:
                    baseline = (fds, threads)
                    warm = (now, frames_drawn(stardrift, env), rss)
                elif (fds, threads) != baseline:
                    faults.append(f"at {now - begin:.0f} s: {fds} file descriptors and {threads} threads, "
                                  f"{baseline[0]} and {baseline[1]} after the warm-up")
                    baseline = (fds, threads)  # each move is one fault
            time.sleep(SAMPLE_SECONDS)
        if wallpaper.poll() is not None:
            faults.append(f"the wallpaper ended by itself (exit {wallpaper.returncode}): "
                          + open(log_path).read()[-400:])
            return report(faults, folder)
        stopped = time.monotonic()
        drawn = frames_drawn(stardrift, env)
        fds, threads, rss = sample(wallpaper.pid)
        common.stop(wallpaper)
        stats = wallpaper.stdout.read().strip()
        with open(log_path) as log:
            followed = log.read().count("settings saved by another stardrift program")
        decoded, failed = common.decoded_settings(stardrift, prefs, env)
        if failed:
            faults.append(failed)
        for key, value in last.items():
            if not common.same_value(decoded.get(key, ""), value):
                faults.append(f"{key}: set to {value} last, but {decoded.get(key)!r} is stored")
        verdict = common.integrity(prefs)
        if verdict != "ok":
            faults.append(f"integrity_check: {verdict}")
        faults.extend(f"left behind: {left}" for left in common.leftovers(folder))
        print(f"long run: {writes} writes by another process, {followed} lines of the wallpaper following them, "
              f"{samples} samples")
        if warm is not None:
            print(f"long run: after {options.warm_up:g} s: file descriptors {baseline[0]}, threads {baseline[1]}; "
                  f"at the end {fds} and {threads}")
            print(f"long run: resident memory {warm[2] / 1024:.1f} MB after {options.warm_up:g} s, "
                  f"{rss / 1024:.1f} MB at the end ({(rss - warm[2]) / 1024:+.1f} MB)")
            if rate and warm[1] is not None and drawn is not None:
                due = (stopped - warm[0]) * rate
                print(f"long run: frames drawn since then {drawn - warm[1]} of {due:.0f} due at {rate:g} fps "
                      f"({max(0.0, due - (drawn - warm[1])):.0f} late)")
        print(f"long run: {stats}")
        return report(faults, folder)
    finally:
        for process in reversed(started):
            common.stop(process)


def report(faults, folder):
    for fault in faults:
        print(f"long run: FAULT {fault}")
    print(f"long run: faults {len(faults)}")
    if faults:
        print(f"long run: its files are kept in {folder}")
    else:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
