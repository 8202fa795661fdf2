// PNG frames read back: any bytes give an RGBA image of the size its header says, or a one-line
// refusal.
#include "backends/headless/Png.h"
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stardrift;
    const Result<Image> image = ReadPngBytes({data, size}, "fuzz.png");
    fuzz::RequireOneLineRefusal(image);
    if (image) {
        fuzz::Require(image->rgba.size() == image->ExpectedBytes(), "pixels and size disagree");
    }
    return 0;
}
