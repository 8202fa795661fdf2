// `stardrift status`: the status file read, its process checked, printed in one of two forms.
// See StatusCommand.h.
#include "app/cli/StatusCommand.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <memory>

namespace stardrift {

namespace {

// One decimal, whatever the locale: "30.0".
std::string OneDecimal(double v) {
    // to_chars writes no terminating zero, so the string's length comes from the end pointer it
    // returns.
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 1);
    return std::string(buf.data(), r.ptr);
}

constexpr std::string_view kNotRunning = "no stardrift wallpaper is running";

} // namespace

// The frame rate and CPU time appear only while drawing, and a pause reason only when there is
// one. The number of frames drawn follows in both states.
std::string DescribeWallpaperStatus(const WallpaperStatus& status) {
    std::string text = "stardrift wallpaper " + std::to_string(status.pid) + ": ";
    if (status.state == WallpaperState::Drawing) {
        text += "drawing, " + OneDecimal(status.fps) + " fps, " + OneDecimal(status.cpuMsPerFrame) +
                " ms CPU per frame";
    } else {
        text += "paused";
        if (status.reason != PauseReason::None) {
            text += " (" + std::string(PauseReasonName(status.reason)) + ")";
        }
    }
    text += ", " + std::to_string(status.framesDrawn) + " frames drawn";
    if (status.battery) {
        text += ", on battery";
    }
    // The cap is independent of the battery: with both the line ends ", on battery (at most 20.0
    // fps)", without the battery the cap follows "frames drawn" directly.
    if (status.fpsCap) {
        text += " (at most " + OneDecimal(*status.fpsCap) + " fps)";
    }
    text += '\n';
    for (const WallpaperSurface& s : status.surfaces) {
        text += "  " + s.output + " " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                (s.covered ? " (covered)" : "") + "\n";
    }
    return text;
}

// Goes from the folder to the file, its content and then its process, and returns at the first
// check that fails. Nothing reaches out before the last check has passed, so a script sees either
// a whole status or no output.
int RunStatusCommand(bool json, std::ostream& out, Log& log) {
    if (Status folder = CheckWallpaperRuntimeDir(); !folder) {
        HostLine(log, std::string(kNotRunning) + ": " + folder.Error());
        return kWallpaperNotRunning;
    }
    // A missing file is the plain case and gets the plain line. It is told apart from a file that
    // exists but cannot be read, where the line below says only "as far as can be told".
    if (WallpaperStatusMissing()) {
        HostLine(log, kNotRunning);
        return kWallpaperNotRunning;
    }
    Result<WallpaperStatus> status = ReadWallpaperStatus();
    if (!status) {
        HostLine(log, std::string(kNotRunning) + " as far as can be told: " + status.Error());
        return kWallpaperNotRunning;
    }
    // The file alone proves nothing: it can outlast the process that wrote it, and the system can
    // give that pid to another program. So any kind other than Stardrift counts as not running,
    // and the line tells an ended process from a foreign one.
    if (const ProcessKind kind = WhatRunsOn(status->pid); kind != ProcessKind::Stardrift) {
        HostLine(log, std::string(kNotRunning) + ": the status file's process " +
                          std::to_string(status->pid) +
                          (kind == ProcessKind::Ended ? " has ended" : " is not a stardrift wallpaper"));
        return kWallpaperNotRunning;
    }
    out << (json ? WallpaperStatusJson(*status) + "\n" : DescribeWallpaperStatus(*status));
    return 0;
}

void AddStatusCommand(CLI::App& cli, std::ostream& out, Log& log, CommandRun& run) {
    CLI::App* command =
        cli.add_subcommand("status", "Say whether the desktop wallpaper runs, and how: drawing or paused "
                                     "and why, frame rate, CPU time per frame, its surfaces");
    // The parser writes the flag through a reference after this function has returned, and the run
    // reads it later still. The shared pointer held by the callback and then by the run keeps the
    // bool alive for both.
    auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json,
                      "Print one JSON object: pid, state, reason, battery, fps, fps_cap, "
                      "cpu_ms_per_frame, surfaces (each with output, width, height and covered), "
                      "frames_drawn");
    command->footer("Exit status: 0 when a wallpaper runs; 3 when none does (no status file, its "
                    "process has ended, or the file is damaged), said in one line on standard "
                    "error with nothing on standard output, with --json too.");
    command->callback([&run, &out, &log, json] {
        // The parse only stores the run, and the caller starts it afterwards. The string each run
        // is passed is ignored, as the status does not depend on it.
        run = [&out, &log, json](const std::string&) { return RunStatusCommand(*json, out, log); };
    });
}

} // namespace stardrift
