// The wallpaper's status file: its JSON form, its write-and-rename, its reading back with one
// line for each way a file can be damaged, and whether the process it names still runs. See
// WallpaperStatus.h.
#include "app/hosts/WallpaperStatus.h"

#include "app/ReplaceFile.h"
#include "app/starsets/JsonChecks.h"
#include "backends/os/OwnFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace stardrift {

namespace {

using nlohmann::json;

// A status is a few hundred bytes; a file far larger is not one, and is not parsed.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024;
// The longest piece of a value shown in an error line, in bytes, with the closing dots counted in.
constexpr std::size_t kMaxQuoted = 40;

// One row ties a reason to its word in the file. PauseReasonName looks it up for writing and
// ReadReason for reading, so both directions agree.
struct NamedReason {
    PauseReason reason;
    std::string_view name;
};
// A new PauseReason needs a row here: without one PauseReasonName falls back to "none", a word
// ReadReason refuses. The array's size and the list of words in ReadReason's error text change
// with it.
constexpr std::array<NamedReason, 6> kReasons{{{PauseReason::None, "none"},
                                               {PauseReason::Covered, "covered"},
                                               {PauseReason::Locked, "locked"},
                                               {PauseReason::ScreenOff, "screen-off"},
                                               {PauseReason::ScreenSaver, "screen-saver"},
                                               {PauseReason::Asleep, "asleep"}}};

// Thrown by the readers below at the first thing wrong in a status. ParseWallpaperStatus catches
// it and turns it into a Failure, so these readers must run inside its try block.
struct Problem {
    std::string text;
};

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// The value as the file wrote it, cut to one short readable piece.
// True when v nests no deeper than levels: so much is dumped, and no more (dumping recurses).
bool Shallow(const json& v, int levels) {
    // A plain value fits at any level, even 0: with 4 levels, [[[[1]]]] is shallow, while a fifth
    // array inside is not, even when it is empty.
    if (!v.is_structured()) {
        return true;
    }
    // Stopping here also bounds this function's own recursion, however deep the file nests.
    if (levels == 0) {
        return false;
    }
    return std::all_of(v.begin(), v.end(), [levels](const json& item) { return Shallow(item, levels - 1); });
}

// Gives a value as one line of at most kMaxQuoted bytes for an error message; a deeply nested one
// is shown only by its kind of bracket.
std::string Shown(const json& v) {
    constexpr int kShownLevels = 4;
    if (!Shallow(v, kShownLevels)) {
        return v.is_array() ? "[...]" : "{...}";
    }
    // No indent keeps it on one line. Escaping all but ASCII means the cut by bytes below cannot
    // split a character, and the replace handler keeps invalid UTF-8 from throwing in the middle
    // of reporting another error.
    std::string text = v.dump(-1, ' ', true, json::error_handler_t::replace);
    if (text.size() > kMaxQuoted) {
        // 37 bytes of the value and three dots make the 40 allowed.
        text = text.substr(0, kMaxQuoted - 3) + "...";
    }
    return text;
}

// Being noreturn lets ReadState and ReadReason end with this call and no return value.
[[noreturn]] void FailValue(std::string_view key, const json& v, std::string_view expected) {
    throw Problem{Quoted(key) + " is " + Shown(v) + ", expected " + std::string(expected)};
}

const json& Member(const json& object, std::string_view key) {
    // Absent and null differ: a key whose value is null is found and returned, and the caller
    // decides whether null will do.
    const auto it = object.find(key);
    if (it == object.end()) {
        throw Problem{"it has no " + Quoted(key)};
    }
    return *it;
}

// Reads a whole number from lo to hi, both included. hi must not be negative, since it is cast to
// unsigned for the comparison.
std::int64_t ReadWhole(const json& v, std::string_view key, std::int64_t lo, std::int64_t hi) {
    const std::string expected = "a whole number " + std::to_string(lo) + " to " + std::to_string(hi);
    // True for signed and unsigned whole numbers alike, but not for 5.0, which JSON reads as a
    // floating-point number.
    if (!v.is_number_integer()) {
        FailValue(key, v, expected);
    }
    // JSON's non-negative whole numbers read as unsigned: compare those as unsigned, so one
    // beyond the signed range is not taken for a negative.
    const bool inRange = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
                                                      static_cast<std::int64_t>(v.get<std::uint64_t>()) >= lo
                                                : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!inRange) {
        FailValue(key, v, expected);
    }
    // Both branches above have held the value to hi, so it fits the signed type:
    // 9223372036854775808 was refused there instead of turning negative here.
    return v.get<std::int64_t>();
}

double ReadRate(const json& v, std::string_view key) {
    // The type is tested first because get<double>() on a string or an object throws the library's
    // own error, which would not name the key.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0) {
        FailValue(key, v, "a number 0 or more");
    }
    return v.get<double>();
}

WallpaperState ReadState(const json& v) {
    for (WallpaperState s : {WallpaperState::Drawing, WallpaperState::Paused}) {
        // Compared with the same names WallpaperStatusJson writes, so the two cannot drift apart.
        if (v.is_string() && v.get<std::string>() == WallpaperStateName(s)) {
            return s;
        }
    }
    FailValue("state", v, "\"drawing\" or \"paused\"");
}

PauseReason ReadReason(const json& v) {
    // null is the one way to say there is no reason. The word "none" is skipped in the loop below
    // and so refused, although the table holds it.
    if (v.is_null()) {
        return PauseReason::None;
    }
    for (const NamedReason& r : kReasons) {
        if (r.reason != PauseReason::None && v.is_string() && v.get<std::string>() == r.name) {
            return r.reason;
        }
    }
    FailValue("reason", v, "null, \"covered\", \"locked\", \"screen-off\", \"screen-saver\" or \"asleep\"");
}

// A surface's "covered"; a wallpaper from before it wrote none, and marked nothing covered.
bool ReadCovered(const json& surface, const std::string& at) {
    // The caller has already made sure that surface is an object. Only a missing key means false:
    // a null one is an error.
    const auto c = surface.find("covered");
    if (c == surface.end()) {
        return false;
    }
    if (!c->is_boolean()) {
        FailValue(at + ".covered", *c, "true or false");
    }
    return c->get<bool>();
}

std::vector<WallpaperSurface> ReadSurfaces(const json& v) {
    if (!v.is_array()) {
        FailValue("surfaces", v, "an array of {output, width, height}");
    }
    // An empty array is valid and gives no surfaces.
    std::vector<WallpaperSurface> surfaces;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The place in the array goes into the error text, as in: "surfaces[1].width" is 0,
        // expected a whole number 1 to 65535.
        const std::string at = "surfaces[" + std::to_string(i) + "]";
        const json& s = v[i];
        if (!s.is_object()) {
            FailValue(at, s, "an object {output, width, height}");
        }
        const json& output = Member(s, "output");
        if (!output.is_string()) {
            FailValue(at + ".output", output, "an output name");
        }
        surfaces.push_back({output.get<std::string>(),
                            static_cast<int>(ReadWhole(Member(s, "width"), at + ".width", 1, 65535)),
                            static_cast<int>(ReadWhole(Member(s, "height"), at + ".height", 1, 65535)),
                            ReadCovered(s, at)});
    }
    return surfaces;
}

// Keys this program does not know are passed over, so a newer wallpaper may add some and an
// older `stardrift status` still reads the file.
WallpaperStatus FromJson(const json& root) {
    if (!root.is_object()) {
        throw Problem{"it holds " + std::string(root.type_name()) + ", expected an object"};
    }
    WallpaperStatus s;
    // The upper limit is the largest 32-bit signed integer, so the cast to int loses nothing. Zero
    // and negative numbers name no single process and are refused.
    s.pid = static_cast<int>(ReadWhole(Member(root, "pid"), "pid", 1, 2147483647));
    s.state = ReadState(Member(root, "state"));
    s.reason = ReadReason(Member(root, "reason"));
    const json& battery = Member(root, "battery");
    if (!battery.is_boolean()) {
        FailValue("battery", battery, "true or false");
    }
    s.battery = battery.get<bool>();
    s.fps = ReadRate(Member(root, "fps"), "fps");
    // Unlike the other top-level keys this one may be missing; missing and null both leave fpsCap
    // empty, meaning no cap. A cap of 0 is therefore an error and not another way to say none.
    if (const auto cap = root.find("fps_cap"); cap != root.end() && !cap->is_null()) {
        if (!cap->is_number() || !std::isfinite(cap->get<double>()) || cap->get<double>() <= 0.0) {
            FailValue("fps_cap", *cap, "null or a number above 0");
        }
        s.fpsCap = cap->get<double>();
    }
    s.cpuMsPerFrame = ReadRate(Member(root, "cpu_ms_per_frame"), "cpu_ms_per_frame");
    s.surfaces = ReadSurfaces(Member(root, "surfaces"));
    s.framesDrawn = static_cast<std::uint64_t>(
        ReadWhole(Member(root, "frames_drawn"), "frames_drawn", 0, std::numeric_limits<std::int64_t>::max()));
    // Checked once both fields are read, as each is valid alone. The reverse, paused with a null
    // reason, is accepted.
    if (s.state == WallpaperState::Drawing && s.reason != PauseReason::None) {
        // The const operator[] requires the key to exist; Member has made sure of that above.
        FailValue("reason", root["reason"], "null while \"state\" is \"drawing\"");
    }
    return s;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// systemd-logind's per-user runtime folder, when it is there and private to this user.
std::optional<std::filesystem::path> SessionRuntimeDir() {
    const std::filesystem::path dir = "/run/user/" + std::to_string(::getuid());
    // A folder that fails the check counts as absent, so RuntimeBase then reports that it found
    // neither place.
    if (!CheckOwnFolder(dir, FolderPrivacy::Private)) {
        return std::nullopt;
    }
    return dir;
}

// The runtime folder itself: $XDG_RUNTIME_DIR when absolute, else the session's own.
Result<std::filesystem::path> RuntimeBase() {
    // An unset, empty or relative value falls through to the session's folder. An absolute one is
    // final: if it later fails CheckRuntimeBase, the other folder is not tried.
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && value[0] == '/') {
        return std::filesystem::path(value);
    }
    if (auto dir = SessionRuntimeDir()) {
        return *dir;
    }
    return Failure("no runtime folder for the wallpaper's status: expected $XDG_RUNTIME_DIR to name one (or "
                   "/run/user/" +
                   std::to_string(::getuid()) + " to be this user's own), found neither");
}

// Others may neither enter the runtime folder nor ours in it, so nobody else can plant a file
// or a link where the wallpaper writes, nor swap a folder on the way there.
Status CheckRuntimeBase(const std::filesystem::path& base) {
    return CheckOwnFolder(base, FolderPrivacy::Private, "runtime folder");
}
Status CheckOurFolder(const std::filesystem::path& dir) {
    return CheckOwnFolder(dir, FolderPrivacy::Private, "wallpaper's folder");
}

} // namespace

// Whatever is not Drawing is written as "paused".
std::string_view WallpaperStateName(WallpaperState state) {
    return state == WallpaperState::Drawing ? "drawing" : "paused";
}

std::string_view PauseReasonName(PauseReason reason) {
    for (const NamedReason& r : kReasons) {
        if (r.reason == reason) {
            return r.name;
        }
    }
    return "none";
}

// Only puts the path together; nothing is made or checked. Before using files there, call
// CheckWallpaperRuntimeDir to read or MakeWallpaperRuntimeDir to write.
Result<std::filesystem::path> WallpaperRuntimeDir() {
    Result<std::filesystem::path> base = RuntimeBase();
    if (!base) {
        return base;
    }
    return *base / "stardrift";
}

// The reader's check: it makes nothing, and looks at the base folder before ours because whoever
// can write to the base could swap what lies in it.
Status CheckWallpaperRuntimeDir() {
    Result<std::filesystem::path> base = RuntimeBase();
    if (!base) {
        return Failure(base.Error());
    }
    if (Status usable = CheckRuntimeBase(*base); !usable) {
        return usable;
    }
    struct stat st {};
    // lstat does not follow links, so a link to nowhere is not taken for a missing folder but goes
    // on to CheckOurFolder. A missing folder is a success here; the caller then finds no file in
    // it.
    if (::lstat((*base / "stardrift").c_str(), &st) != 0 && errno == ENOENT) {
        return {}; // no wallpaper has run here yet
    }
    return CheckOurFolder(*base / "stardrift");
}

// The writer's counterpart of CheckWallpaperRuntimeDir: checks the base, makes our folder if
// needed, then checks that too, and returns its path only when all of it held.
Result<std::filesystem::path> MakeWallpaperRuntimeDir() {
    Result<std::filesystem::path> base = RuntimeBase();
    if (!base) {
        return base;
    }
    // A plain file where the folder should be is said by mkdir below, as ENOTDIR.
    struct stat st {};
    const bool plainFile = ::lstat(base->c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // Any unusable base ends here, except a plain file, which is let through so that mkdir can
    // give the clearer message.
    if (Status usable = CheckRuntimeBase(*base); !usable && !plainFile) {
        return Failure(usable.Error());
    }
    const std::filesystem::path dir = *base / "stardrift";
    // EEXIST is no failure: an earlier run, or another process just now, may have made it. It may
    // also be something other than a folder of ours, so the check below runs in either case.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return Failure("cannot make the folder " + dir.string() +
                       " for the wallpaper's files: " + ErrnoText(errno));
    }
    if (Status usable = CheckOurFolder(dir); !usable) {
        return Failure(usable.Error());
    }
    return dir;
}

Result<std::filesystem::path> WallpaperStatusPath() {
    Result<std::filesystem::path> dir = WallpaperRuntimeDir();
    if (!dir) {
        return dir;
    }
    return *dir / "status.json";
}

std::string WallpaperStatusJson(const WallpaperStatus& status) {
    // In the order a reader looks for them: who, what state, how fast, where.
    using ordered = nlohmann::ordered_json;
    // ordered_json keeps keys as inserted, where plain json would sort them by name.
    ordered surfaces = ordered::array();
    for (const WallpaperSurface& s : status.surfaces) {
        surfaces.push_back(
            {{"output", s.output}, {"width", s.width}, {"height", s.height}, {"covered", s.covered}});
    }
    // While drawing, the reason is written as null whatever the status holds, because FromJson
    // refuses a drawing status with a reason.
    const bool drawing = status.state == WallpaperState::Drawing;
    ordered root = {
        {"pid", status.pid},
        {"state", WallpaperStateName(status.state)},
        {"reason", drawing || status.reason == PauseReason::None ? ordered(nullptr)
                                                                 : ordered(PauseReasonName(status.reason))},
        {"battery", status.battery},
        {"fps", status.fps},
        {"fps_cap", status.fpsCap ? ordered(*status.fpsCap) : ordered(nullptr)},
        {"cpu_ms_per_frame", status.cpuMsPerFrame},
        {"surfaces", surfaces},
        {"frames_drawn", status.framesDrawn},
    };
    // Output names stay readable UTF-8, and invalid bytes in one become the replacement character
    // instead of making dump throw.
    return root.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

Result<WallpaperStatus> ParseWallpaperStatus(std::string_view text) {
    // The library's parse_error and out_of_range derive from json::exception, so their handlers
    // must come before its handler or they would never be reached.
    try {
        // Blank text is caught before the parser, to say plainly that the file is empty.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            return Failure("it is empty");
        }
        return FromJson(json::parse(text.begin(), text.end()));
    } catch (const json::parse_error& e) {
        return Failure("not valid JSON: " + json_checks::LibraryMessage(e.what()));
    } catch (const json::out_of_range& e) {
        // A number beyond a double's range (1e400, a 400-digit whole number) parses to nothing.
        return Failure("a number is too large: " + json_checks::LibraryMessage(e.what()));
    } catch (const json::exception& e) {
        return Failure("it cannot be read: " + json_checks::LibraryMessage(e.what()));
    } catch (const Problem& p) {
        return Failure(p.text);
    }
}

Status WriteWallpaperStatus(const WallpaperStatus& status) {
    // Done at each write, so a folder removed during the run is made again.
    Result<std::filesystem::path> dir = MakeWallpaperRuntimeDir();
    if (!dir) {
        return Failure(dir.Error());
    }
    // Mode 0600 keeps the file to this user. The newline at the end is whitespace to the parser.
    if (Status replaced = ReplaceFile(*dir / "status.json", WallpaperStatusJson(status) + "\n", 0600);
        !replaced) {
        return Failure("the wallpaper's status: " + replaced.Error());
    }
    return {};
}

// Checks the folder, then the size, and only then reads and parses. A missing file gets the
// message "no status file ..." and a malformed one "is damaged", so a person can tell them apart.
Result<WallpaperStatus> ReadWallpaperStatus() {
    Result<std::filesystem::path> path = WallpaperStatusPath();
    if (!path) {
        return Failure(path.Error());
    }
    // A status in a folder others can write could be anyone's.
    if (Status folder = CheckWallpaperRuntimeDir(); !folder) {
        return Failure(folder.Error());
    }
    const std::string name = "status file " + path->string();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec) {
        return Failure(ec == std::errc::no_such_file_or_directory
                           ? "no " + name
                           : name + " cannot be read: " + ec.message());
    }
    if (size > kMaxFileBytes) {
        return Failure(name + " is damaged: it is " + std::to_string(size) + " bytes, expected at most " +
                       std::to_string(kMaxFileBytes));
    }
    std::ifstream in(*path, std::ios::binary);
    // Exactly the measured size is read, so the limit above also bounds memory. If the file shrank
    // since, or could not be opened, the read fails; a size of 0 passes and is reported as empty
    // by the parser.
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        return Failure(name + " cannot be read");
    }
    Result<WallpaperStatus> status = ParseWallpaperStatus(text);
    if (!status) {
        return Failure(name + " is damaged: " + status.Error());
    }
    return status;
}

bool WallpaperStatusMissing() {
    Result<std::filesystem::path> path = WallpaperStatusPath();
    struct stat st {};
    // Only a file that is not there, or no runtime folder to look in, counts as missing. A damaged
    // file, or one lstat fails on for another reason, gives false.
    return !path || (::lstat(path->c_str(), &st) != 0 && errno == ENOENT);
}

void RemoveWallpaperStatus() {
    Result<WallpaperStatus> status = ReadWallpaperStatus();
    // Removed only when it names this process, so a status another wallpaper has written since
    // stays. One that cannot be read stays as well.
    if (status && status->pid == ::getpid()) {
        ::unlink(WallpaperStatusPath()->c_str());
    }
}

bool WallpaperRunning() {
    // A wallpaper that was killed leaves its file behind, so the process it names is looked up
    // too. One that has not written its status yet counts as not running; WallpaperLock::HolderNow
    // can find that one.
    Result<WallpaperStatus> status = ReadWallpaperStatus();
    return status && ProcessIsStardrift(status->pid);
}

} // namespace stardrift
