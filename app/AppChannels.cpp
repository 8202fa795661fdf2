// AppChannels: see AppChannels.h.
#include "app/AppChannels.h"

namespace stardrift {

namespace {

// Finds and lists the app's channels by walking ForEach, which passes each one with its own type.
// Overloads then choose by that type: AsFound fills the one matching pointer and TakesOf gives the
// kind of value, so a new channel type needs both.
AppChannels::Found AsFound(VoidChannel& c) {
    return {&c, nullptr, nullptr};
}
AppChannels::Found AsFound(IntChannel& c) {
    return {nullptr, &c, nullptr};
}
AppChannels::Found AsFound(FloatChannel& c) {
    return {nullptr, nullptr, &c};
}

AppChannels::Takes TakesOf(const VoidChannel&) {
    return AppChannels::Takes::Nothing;
}
AppChannels::Takes TakesOf(const IntChannel&) {
    return AppChannels::Takes::WholeNumber;
}
AppChannels::Takes TakesOf(const FloatChannel&) {
    return AppChannels::Takes::Number;
}

} // namespace

AppChannels::Found AppChannels::Find(std::string_view name) {
    AppChannels::Found found;
    ForEach([&](auto& c) {
        // ForEach cannot stop early, so this test keeps the first match. An unknown name leaves
        // the three pointers null.
        if (!found.none && !found.integer && !found.real && c.Name() == name) {
            found = AsFound(c);
        }
    });
    return found;
}

std::vector<AppChannels::Listed> AppChannels::List() {
    std::vector<Listed> all;
    ForEach([&](auto& c) { all.push_back({c.Name(), TakesOf(c)}); });
    return all;
}

const char* TakesText(AppChannels::Takes takes) {
    switch (takes) {
    case AppChannels::Takes::Nothing:
        return "no value";
    case AppChannels::Takes::WholeNumber:
        return "a whole number";
    case AppChannels::Takes::Number:
        return "a number";
    }
    return "?";
}

} // namespace stardrift
