// The tilemark command: text in, one QR Code picture out, one line on stderr for any failure.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "tool/run_tool.h"

int main(int argc, char** argv) {
    // Whatever the run left unfinished was undone as the exception passed: temporary files
    // removed, existing files as they were.
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return tilemark::tool::runTool(args);
    } catch (const std::bad_alloc&) {
        std::fputs(
            "tilemark: not enough memory; nothing more was written: free some memory, or "
            "give a smaller picture or fewer jobs\n",
            stderr);
    } catch (const std::system_error& e) {
        std::fprintf(stderr,
                     "tilemark: the system refused a resource (%s); nothing more was written\n",
                     e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "tilemark: %s; nothing more was written (this is a fault of tilemark: please "
                     "report the text and options)\n",
                     e.what());
    }
    return tilemark::tool::kCannotEncode;
}
