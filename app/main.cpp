// stardrift's entry point: hands the arguments to the command line with the real streams.
#include "app/CommandLine.h"
#include "platform/os/OsServices.h"

#include <iostream>

int main(int argc, char** argv) {
    stardrift::StderrLog log;
    return stardrift::RunCommandLine(std::vector<std::string>(argv, argv + argc), std::cout, log);
}
