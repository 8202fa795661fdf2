// Png: libpng behind two functions. libpng reports errors by longjmp, so the frames that call
// it hold no C++ objects with destructors; everything that owns memory lives in the callers.
#include "backends/headless/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stardrift {
namespace {

constexpr int kMaxSide = 16384; // larger PNGs are not frames of ours

struct PngErrors {
    char message[200] = "";
};

void OnPngError(png_structp png, png_const_charp text) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", text != nullptr ? text : "libpng error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool Encode(std::FILE* file, const std::uint8_t* rgba, int width, int height, PngErrors* errors) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(errors->message, sizeof errors->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Frames are a vertical gradient with small stars: the "up" filter alone predicts them well,
    // and the lightest level is nearly as small as a heavy one and several times faster than trying
    // every filter on every row.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * stride));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads the header and then the rows into image, which it sizes; image outlives this frame.
bool Decode(std::FILE* file, Image* image, PngErrors* errors) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, errors, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(errors->message, sizeof errors->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const auto width = static_cast<int>(png_get_image_width(png, info));
    const auto height = static_cast<int>(png_get_image_height(png, info));
    image->width = width;
    image->height = height;
    image->rgba.assign(image->ExpectedBytes(), 0);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, image->rgba.data() + static_cast<std::size_t>(y) * stride, nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// "cannot write PNG <path>: <why>": every failure names the file and the verb.
Failure PngFailure(const char* verb, const std::string& path, const std::string& why) {
    return Failure("cannot " + std::string(verb) + " PNG " + path + ": " + why);
}

} // namespace

Status WritePng(const std::string& path, const Image& image) {
    if (image.width < 1 || image.height < 1 || image.width > kMaxSide || image.height > kMaxSide ||
        image.rgba.size() != image.ExpectedBytes()) {
        return PngFailure("write", path,
                          "the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                              " with " + std::to_string(image.rgba.size()) +
                              " bytes; expected sides of 1 to " + std::to_string(kMaxSide) +
                              " and four bytes a pixel");
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return PngFailure("write", path, std::strerror(errno));
    }
    ::fchmod(fd, 0644); // mkstemp makes 0600; a frame is meant to be looked at
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        Failure failure = PngFailure("write", path, std::strerror(errno));
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure;
    }
    // The first thing that went wrong is the one reported; later steps still run to close the file.
    PngErrors errors;
    Status written;
    if (!Encode(file, image.rgba.data(), image.width, image.height, &errors)) {
        written = PngFailure("write", path, errors.message);
    }
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        if (written) {
            written = PngFailure("write", path, std::strerror(errno));
        }
    }
    if (std::fclose(file) != 0 && written) {
        written = PngFailure("write", path, std::strerror(errno));
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = PngFailure("write", path, std::strerror(errno));
    }
    if (!written) {
        ::unlink(temporary.c_str());
    }
    return written;
}

namespace {

// Checks the signature, then decodes from the start of file; closes file.
Result<Image> ReadPngFile(std::FILE* file, const std::string& name) {
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        std::fclose(file);
        return PngFailure("read", name, "not a PNG file");
    }
    std::rewind(file);
    PngErrors errors;
    Image image;
    const bool ok = Decode(file, &image, &errors);
    std::fclose(file);
    if (!ok) {
        return PngFailure("read", name, errors.message);
    }
    return image;
}

} // namespace

Result<Image> ReadPng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return PngFailure("read", path, std::strerror(errno));
    }
    return ReadPngFile(file, path);
}

Result<Image> ReadPngBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) {
        return PngFailure("read", name, "not a PNG file"); // fmemopen takes no empty buffer
    }
    // Read-only: the stream never writes through the pointer.
    std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
    if (file == nullptr) {
        return PngFailure("read", name, std::strerror(errno));
    }
    return ReadPngFile(file, name);
}

} // namespace stardrift
