// The sky catalogue's three binary files: any bytes, read as each of them, give the records or a
// one-line refusal naming the file.
#include "fuzz/FuzzChecks.h"
#include "scene/sky/SkyCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stardrift;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    fuzz::RequireOneLineRefusal(ReadSkyStars(bytes, "stars.bin"));
    fuzz::RequireOneLineRefusal(ReadSkyOutline(bytes, "milkyway.bin"));
    fuzz::RequireOneLineRefusal(ReadSkyFigures(bytes, "lines.bin"));
    return 0;
}
