#!/bin/sh
# A stand-in for `stardrift wallpaper` in the launcher's tests: notes its arguments and how it was
# started in ran.txt beside itself, one "key value" a line, says a line on standard error, then
# exits, or, when its name ends in "stay", sleeps on as a wallpaper would.
stdin=$(readlink /proc/$$/fd/0)
stdout=$(readlink /proc/$$/fd/1)
stderr=$(readlink /proc/$$/fd/2)
fds=$(ls /proc/$$/fd | tr '\n' ' ')
out="$(dirname "$0")/ran.txt"
{
    for a in "$@"; do echo "arg $a"; done
    echo "cwd $(pwd)"
    echo "stdin $stdin"
    echo "stdout $stdout"
    echo "stderr $stderr"
    echo "fds $fds"
    echo "session-leader $([ "$(cut -d' ' -f6 /proc/$$/stat)" = "$$" ] && echo yes || echo no)"
    echo "blocked $(sed -n 's/^SigBlk:[[:space:]]*//p' /proc/$$/status)"
    echo "env $STARDRIFT_LAUNCH_TEST"
} >>"$out"
echo "the stand-in's own line" >&2
case "$0" in *stay) exec /bin/sleep infinity ;; esac
