# Shell functions the comparison scripts share: sourced, never run. Reading a figure out of a
# "key=value" line, comparing two figures with a goal, and a process's CPU and context switches.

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
