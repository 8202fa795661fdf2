// stardrift's entry point: hands the arguments to the command line with the real streams.
#include "app/cli/CommandLine.h"
#include "app/cli/StandardOutput.h"
#include "backends/os/OsServices.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // Star sets and their GPU copies are large blocks made and freed at every switch. A fixed
    // threshold keeps them in their own mappings, returned to the system when freed; glibc's
    // moving threshold would put later ones on the heap, where freeing does not shrink it.
    // Mesa's software rasteriser makes and frees blocks of up to half a megabyte every frame:
    // below the threshold, and with a few megabytes of free heap kept rather than trimmed, they
    // reuse the same pages instead of faulting fresh ones in each frame (a tenth of a frame).
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    stardrift::StderrLog log;
    stardrift::StandardOutput out;
    return stardrift::RunCommandLine(std::vector<std::string>(argv, argv + argc), out, log);
}
