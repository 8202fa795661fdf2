// PNG files of frames, through libpng: writing (atomically: a temporary file beside the target,
// renamed over it once complete, so no reader ever sees half a file) and reading back.
// Errors come back as one line naming the file; nothing is thrown and nothing is left behind.
#pragma once

#include "backends/headless/Image.h"
#include "platform/Result.h"

#include <cstdint>
#include <span>
#include <string>

namespace stardrift {

// Writes image as an 8-bit RGBA PNG at path. A one-line failure when the image is malformed or
// the file cannot be written (a missing or unwritable directory, a full disk); path is then
// untouched and no temporary file remains.
Status WritePng(const std::string& path, const Image& image);

// Reads any PNG at path as 8-bit RGBA, or a one-line failure.
Result<Image> ReadPng(const std::string& path);
// The same for a PNG held in memory; name stands for the file in the failure line.
Result<Image> ReadPngBytes(std::span<const std::uint8_t> bytes, const std::string& name);

} // namespace stardrift
