// The autostart entry: its text, its write-and-rename and its removal. See Autostart.h.
#include "app/hosts/Autostart.h"

#include "app/Echo.h"
#include "app/ReplaceFile.h"
#include "backends/os/OsServices.h"

#include <system_error>

namespace stardrift {

namespace {

// Characters the entry format reserves inside an Exec word: such a word goes in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// A word without reserved characters stays bare. An empty one is quoted as "", as it would
// otherwise vanish from the command line.
std::string QuotedWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(kReserved) == std::string::npos) {
        return word;
    }
    std::string quoted = "\"";
    for (char c : word) {
        // Inside double quotes these four still have a meaning and need a backslash; the quotes
        // are enough for the other reserved characters. So a$b becomes "a\$b", while a space stays
        // as it is.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// A string value's own escapes, applied over the whole Exec value.
std::string EscapedValue(const std::string& value) {
    // Runs after the quoting, so the backslashes added there are doubled here: "a\$b" is stored as
    // "a\\$b", and a reader that undoes the two layers in turn gets a$b back.
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Resolved against the present working directory, because the entry is run at login, where a
// relative path could lead elsewhere. If that fails, the path is kept as given.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// The program's own path is found first and the folder made next, so a failure in either leaves an
// existing entry untouched.
int TurnOn(const std::string& prefs, std::ostream& out, Log& log) {
    const Result<std::filesystem::path> program = ExecutablePath();
    if (!program) {
        HostLine(log, "wallpaper: cannot turn autostart on: " + program.Error());
        return 1;
    }
    std::vector<std::string> command = {program->string(), "wallpaper"};
    // With no preferences path the entry has no --prefs at all, rather than one with an empty
    // value.
    if (!prefs.empty()) {
        command.insert(command.end(), {"--prefs", Absolute(prefs)});
    }
    const std::filesystem::path path = AutostartEntryPath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // A folder that already exists is not an error here, so turning autostart on again simply
    // replaces the entry.
    if (ec) {
        HostLine(log, "wallpaper: cannot turn autostart on: cannot make the folder " +
                          path.parent_path().string() + ": " + ec.message());
        return 1;
    }
    if (Status written = ReplaceFile(path, AutostartEntry(command), 0644); !written) {
        HostLine(log, "wallpaper: cannot turn autostart on: " + written.Error());
        return 1;
    }
    out << "autostart on: the desktop wallpaper starts at each login (" << path.string() << ")\n";
    return 0;
}

int TurnOff(std::ostream& out, Log& log) {
    const std::filesystem::path path = AutostartEntryPath();
    std::error_code ec;
    // Removing a file that does not exist returns false without setting ec. So turning off twice
    // succeeds both times with status 0, and only the wording differs.
    const bool removed = std::filesystem::remove(path, ec);
    if (ec) {
        HostLine(log, "wallpaper: cannot turn autostart off: cannot remove " + path.string() + ": " +
                          ec.message());
        return 1;
    }
    out << (removed ? "autostart off: removed " : "autostart off: it was off already, there is no ")
        << path.string() << "\n";
    return 0;
}

} // namespace

std::filesystem::path AutostartEntryPath() {
    return XdgConfigHome() / "autostart" / "stardrift-wallpaper.desktop";
}

// Three layers, in the order a reader undoes them backwards: each word is quoted, its percent
// signs are doubled, and the joined line gets the string escapes. Escaping before quoting would
// leave the quoting's own backslashes single.
std::string DesktopExec(const std::vector<std::string>& command) {
    std::string exec;
    for (const std::string& word : command) {
        if (!exec.empty()) {
            exec += ' ';
        }
        // A percent sign starts a field code in an Exec line, and a doubled one stands for itself.
        // It does not call for quotes, so 50%.json becomes 50%%.json.
        for (char c : QuotedWord(word)) {
            exec += c;
            if (c == '%') {
                exec += '%';
            }
        }
    }
    return EscapedValue(exec);
}

std::string AutostartEntry(const std::vector<std::string>& command) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=stardrift wallpaper\n"
           "Comment=The animated stars behind the desktop's windows, on every monitor\n"
           "Exec=" +
           DesktopExec(command) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// The match is exact and case-sensitive, so "On" or an empty value is refused with 2 and no entry
// is touched. A failure while changing the entry returns 1.
int RunAutostart(std::string_view value, const std::string& prefs, std::ostream& out, Log& log) {
    if (value == "on") {
        return TurnOn(prefs, out, log);
    }
    if (value == "off") {
        return TurnOff(out, log);
    }
    HostLine(log, "wallpaper: --autostart " + Echoed(value) + " is not valid; expected on or off");
    return 2;
}

} // namespace stardrift
