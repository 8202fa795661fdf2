// frame_look: what a frame looks like (backends/headless/FrameLook.h): the stars one can see and
// the mean luminance. The video benchmark prints them for fixed moments of each star set, before
// and after a change.
// usage: frame_look FILE.png...   prints "FILE blobs=N luminance=L" per file (L from 0 to 1)
#include "backends/headless/FrameLook.h"
#include "backends/headless/Png.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_look FILE.png...\n");
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        auto image = stardrift::ReadPng(argv[a]);
        if (!image) {
            std::fprintf(stderr, "frame_look: %s\n", image.Error().c_str());
            status = 1;
            continue;
        }
        const stardrift::FrameLook look = stardrift::LookOf(*image);
        std::printf("%s blobs=%d luminance=%.4f\n", argv[a], look.blobs, look.luminance);
    }
    return status;
}
