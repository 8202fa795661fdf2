// Headless scripts: any bytes give timed commands or the first bad line's one-line refusal.
#include "app/script/Script.h"
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stardrift::fuzz::RequireOneLineRefusal(stardrift::ParseScript(stardrift::fuzz::Text(data, size)));
    return 0;
}
