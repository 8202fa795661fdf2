// StardriftProcess: what runs on a process id, as far as this program cares: nothing any more,
// another program, or a stardrift. For the status file's pid and for the files other stardrift
// processes leave behind. Reads /proc; never signals anything.
#pragma once

namespace stardrift {

enum class ProcessKind {
    Ended,     // no such process, or one that has ended and was not yet reaped
    Other,     // a live process of another program (a pid the system reused, say)
    Stardrift, // a live process whose executable (or first argument) is named stardrift
};

// What runs on pid now. The executable's name decides; where it cannot be read (another user's
// process), the first argument's. A program replaced on disk while it runs still counts.
ProcessKind WhatRunsOn(int pid);

// WhatRunsOn(pid) == Stardrift.
bool ProcessIsStardrift(int pid);

// True when pid is a live process of this very program's executable, whatever it is named (the
// processes a test starts are its own copies, not named stardrift).
bool ProcessRunsThisProgram(int pid);

} // namespace stardrift
