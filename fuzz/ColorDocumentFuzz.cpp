// Stored colour documents: any bytes give a colour or a one-line refusal, and a colour read
// writes back to a document that reads as the same four floats, bit for bit.
#include "fuzz/FuzzChecks.h"
#include "settings/ColorDocument.h"

#include <bit>
#include <cmath>

namespace {

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stardrift;
    const Result<Color> read = ReadColorDocument(fuzz::Text(data, size));
    fuzz::RequireOneLineRefusal(read);
    if (read) {
        const std::string written = WriteColorDocument(*read);
        const Result<Color> again = ReadColorDocument(written);
        fuzz::Require(again.Ok(), "a written colour document does not read", written);
        fuzz::Require(SameFloat(again->r, read->r) && SameFloat(again->g, read->g) &&
                          SameFloat(again->b, read->b) && SameFloat(again->a, read->a),
                      "a colour changes on its way through the document", written);
    }
    return 0;
}
