// `settings set NAME VALUE` and the load rule behind `settings list`: the input is NAME, a tab,
// VALUE. The value is given to set (a refusal is exactly one line; what set stores, get shows, and
// set takes that text back unchanged), then stored as the raw text of NAME's entry, as another
// tool could leave it, and every setting is loaded.
#include "app/cli/SettingsCommands.h"
#include "backends/fake/FakeLog.h"
#include "backends/fake/FakePreferenceStore.h"
#include "backends/fake/FakeRandom.h"
#include "backends/fake/FakeWallClock.h"
#include "fuzz/FuzzChecks.h"
#include "settings/SettingsTable.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace stardrift;

struct Fixture {
    FakeLog log;
    FakeWallClock clock;
    FakeRandom random;
    FakePreferenceStore prefs;

    std::vector<Template> StarSets() {
        std::vector<Template> sets;
        for (const char* name : {"a", "b", "c"}) {
            sets.push_back(Template{name, {}, {}, [](SceneObject&) {}});
        }
        return sets;
    }
};

void SetThenGet(const std::string& key, const std::string& value) {
    Fixture f;
    SettingsSession session{AppServices{&f.log, &f.clock, &f.random, &f.prefs}, f.StarSets()};
    const int status = SettingsSet(session, key, value);
    fuzz::Require(status == 0 || status == 2, "settings set exits neither 0 nor 2");
    if (status == 2) {
        fuzz::Require(f.log.lines.size() == 1, "a refused value costs other than one line");
        fuzz::Require(f.log.lines[0].find('\n') == std::string::npos, "a refusal of several lines",
                      f.log.lines[0]);
        return;
    }
    // What get shows, set takes, and stores as it was.
    std::ostringstream shown;
    fuzz::Require(SettingsGet(session, key, shown) == 0, "a value set does not read back");
    std::string text = shown.str();
    text.pop_back(); // get's line break
    fuzz::Require(SettingsSet(session, key, text) == 0, "set refuses what get shows", text);
    std::ostringstream again;
    fuzz::Require(SettingsGet(session, key, again) == 0 && again.str() == shown.str(),
                  "what get shows changes when set again", text);
}

void StoredThenLoaded(const std::string& key, const std::string& value) {
    Fixture f;
    const AplicationSettings record;
    if (const SettingDescriptor* s = FindSetting(record, key)) {
        (void)f.prefs.SetString(key + std::string(EntrySuffix(s->kind)), value);
    }
    SettingsSession session{AppServices{&f.log, &f.clock, &f.random, &f.prefs}, f.StarSets()};
    std::ostringstream out;
    fuzz::Require(SettingsList(session, out) == 0, "settings list fails");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
        return 0;
    }
    const std::string key(text.substr(0, tab));
    const std::string value(text.substr(tab + 1));
    SetThenGet(key, value);
    StoredThenLoaded(key, value);
    return 0;
}
