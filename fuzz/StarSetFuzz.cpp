// Star-set files as a user writes them: any bytes give a set or a one-line refusal, and a set's
// name (which the settings panel and log lines show) holds no control characters.
#include "app/starsets/StarSetFiles.h"
#include "fuzz/FuzzChecks.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stardrift;
    const Result<StarSetDescription> set = ParseStarSet(fuzz::Text(data, size), "fuzz");
    fuzz::RequireOneLineRefusal(set);
    if (set) {
        const bool control = std::any_of(set->name.begin(), set->name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        fuzz::Require(!control, "a star set named with control characters", set->name);
    }
    return 0;
}
