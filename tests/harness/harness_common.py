# What the kill and long-run harnesses share: starting stardrift and a virtual X server, stopping a
# child at a chosen moment and seeing what it was doing, and reading and judging a preference store
# from outside (its entries, SQLite's integrity check, the files left beside it).
# It decides no verdicts of its own: each harness says which facts fail its run. Only processes
# started here are signalled, always by their own pid.
import os
import shutil
import signal
import sys
import sqlite3
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree

# SQLite's WAL locks in the -shm file: byte 120 is held by the one writer, 121 by a checkpoint.
WAL_WRITE_LOCK = 120
WAL_CHECKPOINT_LOCK = 121


# The exit status ctest takes as a skip.
SKIPPED = 77


def skip_without(tools, who):
    """Exits as skipped, saying why, when one of the programs named is not installed."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print(f"{who}: skipped, {' and '.join(missing)} not installed (scripts/install-deps test installs them)")
        sys.exit(SKIPPED)


def settings_env(home):
    """The environment of a settings command or headless run: its own HOME and runtime folder,
    nothing from the desktop, and the rasteriser on one thread."""
    env = {"HOME": home, "XDG_RUNTIME_DIR": home, "PATH": "/usr/bin:/bin", "LP_NUM_THREADS": "1"}
    for kept in ("STARDRIFT_ASSETS", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if kept in os.environ:
            env[kept] = os.environ[kept]
    return env


def run(args, env, timeout=60):
    """Runs args to the end; (exit status, standard output, standard error)."""
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    return done.returncode, done.stdout, done.stderr


def start_xvfb(folder, screen):
    """A virtual X server on a display it picks itself (-displayfd), so harnesses and tests running
    at the same time never share one. (process, ":N"), or (None, reason)."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(folder, "xvfb.txt"), "w")
    xvfb = subprocess.Popen(["Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-displayfd", str(write_end)],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        stop(xvfb)
        return None, "Xvfb did not start: " + open(os.path.join(folder, "xvfb.txt")).read()[-400:]
    return xvfb, ":" + number.decode().strip()


def stop(process, patience=5.0):
    """SIGTERM, then SIGKILL after patience seconds; reaped either way."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=patience)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _state(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            text = stat.read()
    except OSError:
        return "gone"
    return text[text.rfind(")") + 2]


def _held_wal_locks(pid, shm):
    """The WAL lock bytes pid holds for writing on the -shm file at path shm."""
    try:
        inode = os.stat(shm).st_ino
    except OSError:
        return set()
    held = set()
    with open("/proc/locks") as locks:
        for line in locks:
            fields = line.split()
            # "1: POSIX  ADVISORY  WRITE 27097 fe:00:10953056 120 120"
            if len(fields) < 8 or fields[1] != "POSIX" or fields[3] != "WRITE" or fields[4] != str(pid):
                continue
            if int(fields[5].rsplit(":", 1)[1]) != inode:
                continue
            end = fields[7]
            first, last = int(fields[6]), (1 << 62 if end == "EOF" else int(end))
            held.update(b for b in (WAL_WRITE_LOCK, WAL_CHECKPOINT_LOCK) if first <= b <= last)
    return held


def freeze_and_kill(process, prefs):
    """Kill -9 at this moment, first looking at what the process was doing: SIGSTOP freezes it
    where it is (a stopped process runs no more of its own code, so SIGKILL then ends it exactly
    there), the locks and files say whether it was inside a write, SIGKILL ends it.
    None when it had ended before the stop; else True when it held SQLite's write or checkpoint
    lock or had a change-signal temporary file of its own."""
    if process.poll() is not None:
        return None
    process.send_signal(signal.SIGSTOP)
    deadline = time.monotonic() + 5.0
    while _state(process.pid) not in ("T", "t", "Z", "gone") and time.monotonic() < deadline:
        time.sleep(0.0002)
    if _state(process.pid) in ("Z", "gone"):
        process.wait()
        return None
    locks = _held_wal_locks(process.pid, prefs + "-shm")
    folder = os.path.dirname(prefs) or "."
    signalling = os.path.exists(os.path.join(folder, f".changed.{process.pid}"))
    process.kill()
    process.wait()
    return bool(locks) or signalling


def raw_entries(stardrift, prefs, env):
    """`settings list --raw` as {entry: raw value}; (entries, failure line or None)."""
    status, out, err = run([stardrift, "settings", "list", "--raw", "--prefs", prefs], env)
    if status != 0:
        return {}, f"settings list --raw exited {status}: {err.strip()}"
    entries = {}
    for line in out.splitlines():
        name, _, value = line.partition("\t")
        entries[name] = value
    return entries, None


def decoded_settings(stardrift, prefs, env):
    """`settings list` (which opens the store as every program does) as {key: value shown};
    (settings, failure line or None). Any line on standard error is a failure too: without
    --verbose it prints only the store's problems, such as a damaged file moved aside."""
    status, out, err = run([stardrift, "settings", "list", "--prefs", prefs], env)
    if status != 0:
        return {}, f"settings list exited {status}: {err.strip()}"
    if err:
        return {}, f"settings list said: {err.strip()}"
    settings = {}
    for line in out.splitlines()[1:]:
        fields = line.split("\t")
        if len(fields) >= 4:  # NAME VALUE DEFAULT STORED, then MEANING
            settings[fields[0]] = fields[1]
    return settings, None


def same_value(shown, given):
    """Whether the value `settings list` shows is the one given (numbers compared as numbers)."""
    if shown == given:
        return True
    try:
        return [float(x) for x in shown.split(",")] == [float(x) for x in given.split(",")]
    except ValueError:
        return False


def integrity(prefs):
    """PRAGMA integrity_check from a read-only connection of Python's SQLite: "ok" or its report."""
    try:
        connection = sqlite3.connect(f"file:{prefs}?mode=ro", uri=True)
        try:
            rows = connection.execute("PRAGMA integrity_check").fetchall()
        finally:
            connection.close()
    except sqlite3.Error as error:
        return f"cannot check: {error}"
    return "; ".join(str(row[0]) for row in rows)


def colour_faults(entries):
    """The colour entries ("...Color") whose document does not parse to r, g, b, a from 0 to 1."""
    faults = []
    for name, value in entries.items():
        if not name.endswith("Color"):
            continue
        try:
            root = ElementTree.fromstring(value)
            parts = [float(root.findtext(c)) for c in ("r", "g", "b", "a")]
            if not all(0.0 <= p <= 1.0 for p in parts):
                raise ValueError("out of range")
        except (ElementTree.ParseError, TypeError, ValueError) as error:
            faults.append(f"{name} = {value[:80]!r} ({error})")
    return faults


def leftovers(folder):
    """Files a killed writer may leave that no later open may keep: change-signal temporaries
    (".changed.<pid>") and a store moved aside as broken."""
    return sorted(f for f in os.listdir(folder) if f.startswith(".changed.") or ".broken-" in f)


def temporary_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix, dir=os.environ.get("TMPDIR", "/tmp"))
