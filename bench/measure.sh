# Shell functions the comparison scripts share: sourced, never run. Their start-up (where the
# build is, the programs and tools they need, a work folder and the processes to stop at the end,
# a virtual X server), reading a figure out of a "key=value" line, comparing two figures with a
# goal, and a process's CPU and context switches. A missing piece ends a script with one line and
# status 0: the benchmarks report, they never fail a build.

bench_setup() { # NAME [BUILD_DIR]: sets bench (the name its lines start with), repo, build, stardrift
    bench=$1
    repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    build="${2:-$repo/build-bench}" # as `make bench` builds it
    stardrift="$build/app/stardrift"
    export LP_NUM_THREADS=1 # every figure is one rasteriser thread's
}
need_built() { # PROGRAM...: ends the script when one of them is not built
    local program listed=""
    for program in "$@"; do
        listed+="${listed:+ or }$program"
    done
    for program in "$@"; do
        [ -x "$program" ] || { echo "$bench: $listed not built"; exit 0; }
    done
}
need_tools() { # WHAT TOOL...: ends the script, saying WHAT (skipped), when a tool is not on PATH
    local what=$1 tool missing=()
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -ne 0 ]; then
        echo "$bench: $what, missing ${missing[*]} (scripts/install-deps installs them)"
        exit 0
    fi
}
make_work() { # a work folder in work, removed at exit after every process in started is stopped
    work="$(mktemp -d)"
    started=() # the processes the script started, stopped by their ids, the last first
    trap stop_started EXIT
}
stop_started() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[$i]}" 2>/dev/null && wait "${started[$i]}" 2>/dev/null
    done
    rm -rf "$work"
}
start_xvfb() { # WxHxDEPTH: an X server on a display it picks itself, ready once it wrote the number
    mkfifo "$work/display"
    Xvfb -screen 0 "$1" -nolisten tcp -displayfd 3 3>"$work/display" 2>"$work/xvfb.txt" &
    xvfb=$!
    started+=("$xvfb")
    read -r -t 10 number <"$work/display" || { echo "$bench: Xvfb did not start"; exit 0; }
    export DISPLAY=":$number"
}

field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b != "") printf "%.3f", a - b; else print "-" }'; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { if (v == "-" || v == "") print "-"; else if (v + 0 <= goal + 0) print "met"; else print "MISSED" }'; }
switches() { # PID: its threads' context switches so far
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
ticks() { # PID: CPU clock ticks used so far (user + system)
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/"$1"/stat 2>/dev/null
}
wait_for() { # FILE TEXT: until FILE holds TEXT, at most 30 s
    for _ in $(seq 300); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
