#!/usr/bin/env python3
# Kill -9 at seeded random moments, round after round, against the programs that write the
# preference store: `settings set` and `settings reset`, the headless host tapping the shake
# toggle every frame (each tap saves ShakePhone), and the settings window under Xvfb doing the same
# from its script. After each round: every write that returned is in the store (for a host, once
# its script ran to the end: the toggle holds what the number of taps leaves), a reset is whole
# or absent, no other entry changed, the store passes SQLite's integrity check, every colour entry
# parses, and no temporary file is left once a program has opened the store again.
# It fails only on those exact facts; the figures (kills inside a write, writes verified) are
# printed. usage: kill9.py STARDRIFT --loop settings|headless|window [--rounds N] [--seed S]
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness_common as common  # noqa: E402

# The settings `settings set` is given in the loop, with a value of each from rng. Degrees are
# whole hundredths and colours two decimals, so the value shown reads back exactly.
SET_VALUES = {
    "Fps": lambda rng: str(rng.randrange(11)),
    "GraphicQuality": lambda rng: str(rng.randrange(15)),
    "Gyroscope": lambda rng: rng.choice(["true", "false"]),
    "StarsType": lambda rng: str(rng.randrange(8)),
    "SpeedCamera": lambda rng: str(rng.randrange(6)),
    "Latitude": lambda rng: f"{rng.randrange(-9000, 9001) / 100:.2f}",
    "BackgroundColor": lambda rng: ",".join(f"{rng.randrange(101) / 100:g}" for _ in range(4)),
    "Color1": lambda rng: ",".join(f"{rng.randrange(101) / 100:g}" for _ in range(3)) + ",0.8",
}
ENTRY_SUFFIX = {"Gyroscope": "bool", "BackgroundColor": "Color", "Color1": "Color"}
# The entries a reset removes rather than writes (the place, which then follows the time zone);
# a reset on an empty store cannot show them.
RESET_REMOVES = {"Latitudeint", "Longitudeint"}


def changed_entries(before, after):
    return {name for name in before.keys() | after.keys() if before.get(name) != after.get(name)}


class Figures:
    """What a loop counts, printed as one line at the end."""

    def __init__(self, loop):
        self.loop = loop
        self.rounds = 0
        self.kills = 0
        self.inside = 0
        self.returned = 0
        self.verified = 0
        self.faults = []

    def fault(self, round_number, text):
        self.faults.append(f"round {round_number}: {text}")
        print(f"kill9 {self.loop}: FAULT round {round_number}: {text}", flush=True)

    def line(self, extra=""):
        return (f"kill9 {self.loop}: rounds {self.rounds}, kills {self.kills}, kills inside a write {self.inside}, "
                f"ended before the kill {self.returned}, writes verified {self.verified}{extra}, "
                f"faults {len(self.faults)}")


class Store:
    """The store of a loop and the checks every round ends with."""

    def __init__(self, stardrift, folder):
        self.stardrift = stardrift
        self.folder = folder
        self.prefs = os.path.join(folder, "prefs", "prefs.db")
        self.env = common.settings_env(folder)
        self.reported = set()  # leftovers already a fault: each counts once

    def command(self, *args):
        return [self.stardrift, "settings", *args, "--prefs", self.prefs]

    def after_round(self, figures, round_number):
        """Opens the store as a program does (settings list), then the facts every round keeps.
        (raw entries, decoded settings); a failure to read is a fault and gives empty ones."""
        decoded, failed = common.decoded_settings(self.stardrift, self.prefs, self.env)
        if failed:
            figures.fault(round_number, failed)
        raw, failed = common.raw_entries(self.stardrift, self.prefs, self.env)
        if failed:
            figures.fault(round_number, failed)
        verdict = common.integrity(self.prefs)
        if verdict != "ok":
            figures.fault(round_number, f"integrity_check: {verdict}")
        for fault in common.colour_faults(raw):
            figures.fault(round_number, f"colour entry does not parse: {fault}")
        # Checked after an open on purpose: a ".changed.<pid>" of a killed writer is only fine until
        # the next program opens the store, which removes the stale ones (the store's own cleanup).
        for left in set(common.leftovers(os.path.dirname(self.prefs))) - self.reported:
            self.reported.add(left)
            what = "moved aside as damaged" if ".broken-" in left else "left behind after the store was opened again"
            figures.fault(round_number, f"{what}: {left}")
        return raw, decoded


def kill_at(process, store, delay):
    """Sleeps delay seconds from now, then freeze_and_kill."""
    time.sleep(max(0.0, delay))
    return common.freeze_and_kill(process, store.prefs)


def settings_loop(stardrift, folder, rounds, rng, figures):
    store = Store(stardrift, folder)
    # The entries a reset writes: its own result on an empty store.
    defaults_store = Store(stardrift, os.path.join(folder, "defaults"))
    status, _, err = common.run(defaults_store.command("reset"), defaults_store.env)
    if status != 0:
        figures.fault(0, f"settings reset on an empty store exited {status}: {err.strip()}")
        return
    reset_entries, failed = common.raw_entries(stardrift, defaults_store.prefs, defaults_store.env)
    if failed:
        figures.fault(0, failed)
        return
    # How long one command runs, so the kills fall across its whole life, its write at the end.
    started = time.monotonic()
    for _ in range(5):
        common.run(store.command("set", "Fps", "1"), store.env)
    lifetime = (time.monotonic() - started) / 5
    before, _ = store.after_round(figures, 0)
    resets = 0
    telling = 0  # resets that found entries to change, so that a half-applied one would show
    for round_number in range(1, rounds + 1):
        resetting = rng.random() < 0.25
        if resetting:
            args, key, value = ["reset"], None, None
        else:
            key = rng.choice(sorted(SET_VALUES))
            value = SET_VALUES[key](rng)
            args = ["set", key, value]
        # Most kills aim at the end of the run, where the write is; some anywhere, some too late.
        delay = lifetime * (rng.uniform(0.5, 1.1) if rng.random() < 0.75 else rng.uniform(0.0, 1.5))
        process = subprocess.Popen(store.command(*args), env=store.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        inside = kill_at(process, store, delay)
        err = process.stderr.read()
        process.stderr.close()
        figures.rounds += 1
        if inside is None:
            figures.returned += 1
            if process.returncode != 0:
                figures.fault(round_number, f"settings {' '.join(args)} exited {process.returncode}: {err.strip()}")
        else:
            figures.kills += 1
            figures.inside += int(inside)
        after, decoded = store.after_round(figures, round_number)
        returned = inside is None and process.returncode == 0
        changed = changed_entries(before, after)
        if resetting:
            resets += 1
            whole = {name: raw for name, raw in {**before, **reset_entries}.items() if name not in RESET_REMOVES}
            telling += int(whole != before)
            if after != whole and (returned or after != before):
                figures.fault(round_number, f"settings reset {'returned' if returned else 'killed'} "
                                            f"left {sorted(changed)} changed of {sorted(changed_entries(before, whole))}")
            elif returned:
                figures.verified += 1
        else:
            entry = key + ENTRY_SUFFIX.get(key, "int")
            applied = changed <= {entry} and common.same_value(decoded.get(key, ""), value)
            if changed - {entry}:
                figures.fault(round_number, f"settings set {key} {value} changed {sorted(changed - {entry})}")
            elif returned and not applied:
                figures.fault(round_number, f"settings set {key} {value} returned 0, but {key} is "
                                            f"{decoded.get(key)!r}")
            elif not applied and changed:
                figures.fault(round_number, f"settings set {key} {value} killed, {entry} holds {after.get(entry)!r}, "
                                            f"neither the old {before.get(entry)!r} nor the new value")
            elif returned:
                figures.verified += 1
        before = after
    print(figures.line(f", resets {resets} ({telling} changing entries)"))


# One tap a frame at the scene's default rate, which the window runs its script at (headless is
# given it with --fps).
TAPS_PER_SECOND = 60


def tap_script(path, x, y, taps, fps):
    with open(path, "w") as script:
        # After the first frame, which loads the settings the toggle then shows.
        script.write("at 0.1 click openSettingsButton\n")
        for i in range(taps):
            script.write(f"at {1 + i / fps:.6f} tap {x} {y}\n")


def shake_toggle(stardrift, env, prefs):
    """The centre of the shake toggle at 540x1170, from --list-names."""
    status, out, err = common.run([stardrift, "headless", "--list-names", "--activity", "--size", "540x1170",
                                   "--prefs", prefs], env)
    for line in out.splitlines():
        fields = line.split("\t")
        if status == 0 and len(fields) >= 8 and fields[1] == "shakeToggle":
            x, y, w, h = (float(f) for f in fields[4:8])
            return x + w / 2, y + h / 2
    raise SystemExit(f"kill9: no shakeToggle in --list-names (exit {status}): {err.strip()}")


def shaking(entries):
    """Whether shake to change is on: its entry, or the default (on) where there is none."""
    return entries.get("ShakePhonebool", "1") == "1"


def tapping_loop(stardrift, folder, rounds, rng, figures, host_args, env):
    """The host (host_args, stardrift's own arguments before --prefs) taps the shake toggle every
    frame from its script, from 1 s on; each round it is killed while tapping, at start-up or not
    at all."""
    store = Store(stardrift, folder)
    x, y = shake_toggle(stardrift, store.env, os.path.join(folder, "names.db"))
    script = os.path.join(folder, "taps.txt")
    log_path = os.path.join(folder, "host.txt")
    # How long the host runs for a number of taps, so the kills fall across its whole life: the
    # headless host runs its simulated time as fast as it can, the window in real time.
    sample_taps = 300
    tap_script(script, x, y, sample_taps, TAPS_PER_SECOND)
    started = time.monotonic()
    common.run([stardrift, *host_args, "--prefs", os.path.join(folder, "timing.db"), "--script", script], env)
    per_tap = (time.monotonic() - started) / sample_taps
    before, _ = store.after_round(figures, 0)
    for round_number in range(1, rounds + 1):
        moment = rng.random()
        to_the_end = moment >= 0.95
        # A round that runs to its end taps a little, so that it ends soon in the window too.
        taps = rng.randrange(5, 60) if to_the_end else rng.randrange(200, 3000)
        tap_script(script, x, y, taps, TAPS_PER_SECOND)
        with open(log_path, "w") as log:
            process = subprocess.Popen([stardrift, *host_args, "--prefs", store.prefs,
                                        "--script", script], env=env, stdout=subprocess.DEVNULL, stderr=log)
        if moment < 0.1:  # at start-up, before the first tap or during it
            inside = kill_at(process, store, rng.uniform(0.0, 0.5))
        elif not to_the_end:  # while it taps, within its first 2 s (the window taps in real time)
            inside = kill_at(process, store, rng.uniform(0.1, 1.0) * min(per_tap * taps, 2.0))
        else:  # to the end of its script
            try:
                process.wait(timeout=120)
            except subprocess.TimeoutExpired:
                pass
            inside = common.freeze_and_kill(process, store.prefs)
        figures.rounds += 1
        if inside is None:
            figures.returned += 1
        else:
            figures.kills += 1
            figures.inside += int(inside)
        with open(log_path) as log:
            text = log.read()
        after, _ = store.after_round(figures, round_number)
        expected = shaking(before) != (taps % 2 == 1)
        if inside is None and process.returncode != 0:
            figures.fault(round_number, f"the host exited {process.returncode}: {text[-300:].strip()}")
        elif inside is None and shaking(after) != expected:
            figures.fault(round_number, f"{taps} taps from {shaking(before)} left the toggle {shaking(after)}")
        elif inside is None:
            figures.verified += taps
        others = changed_entries(before, after) - {"ShakePhonebool"}
        if others:
            figures.fault(round_number, f"entries other than ShakePhone changed: {sorted(others)}")
        before = after
    print(figures.line())


def window_loop(stardrift, folder, rounds, rng, figures):
    common.skip_without(["Xvfb"], "kill9 window")
    xvfb, display = common.start_xvfb(folder, "540x1170x24")
    if xvfb is None:
        raise SystemExit(f"kill9 window: {display}")
    try:
        empty = os.path.join(folder, "no-programs")  # a tapped link starts no browser
        os.makedirs(empty)
        env = {**common.settings_env(folder), "DISPLAY": display, "SDL_VIDEODRIVER": "x11", "PATH": empty}
        tapping_loop(stardrift, folder, rounds, rng, figures,
                     ["window", "--size", "540x1170", "--out", folder], env)
    finally:
        common.stop(xvfb)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("stardrift")
    parser.add_argument("--loop", choices=["settings", "headless", "window"], required=True)
    parser.add_argument("--rounds", type=int, default=100)
    parser.add_argument("--seed", type=int, default=None)
    options = parser.parse_args()
    seed = options.seed if options.seed is not None else int.from_bytes(os.urandom(4), "little")
    print(f"kill9 {options.loop}: seed {seed} (--seed {seed} replays its choices)", flush=True)
    rng = random.Random(seed)
    figures = Figures(options.loop)
    folder = common.temporary_folder(f"stardrift-kill9-{options.loop}-")
    try:
        if options.loop == "settings":
            settings_loop(options.stardrift, folder, options.rounds, rng, figures)
        elif options.loop == "headless":
            tapping_loop(options.stardrift, folder, options.rounds, rng, figures,
                         ["headless", "--no-render", "--activity", "--size", "540x1170", "--fps",
                          str(TAPS_PER_SECOND)],
                         common.settings_env(folder))
        else:
            window_loop(options.stardrift, folder, options.rounds, rng, figures)
    finally:
        if figures.faults:
            print(f"kill9 {options.loop}: the store of the last round is kept in {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)
    return 1 if figures.faults else 0


if __name__ == "__main__":
    sys.exit(main())
