// A process that crashes on purpose, for the crash-line tests: opens a log file, installs the crash
// handler as the game does, logs one line and then ends the way it is told:
//   brawl_crash_probe <log file> SIGSEGV|SIGABRT|SIGFPE|SIGBUS|SIGILL   (the signal raised)
//   brawl_crash_probe <log file> fault                                  (a store to an unmapped page)
//   brawl_crash_probe <log file> abort                                  (std::abort, as a failed assert)

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/Log.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <log file> <how>\n", argv[0]);
        return 2;
    }
    // No core files from the tests.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    if (!eng::Debug::OpenLogFile(argv[1])) return 2;
    eng::Debug::InstallCrashHandler("brawl " BRAWL_VERSION);
    eng::Debug::Log("probe running");
    const char* how = argv[2];
    const struct {
        const char* name;
        int sig;
    } signals[] = {{"SIGSEGV", SIGSEGV},
                   {"SIGABRT", SIGABRT},
                   {"SIGFPE", SIGFPE},
                   {"SIGBUS", SIGBUS},
                   {"SIGILL", SIGILL}};
    for (const auto& s : signals) {
        if (std::strcmp(how, s.name) == 0) std::raise(s.sig);
    }
    if (std::strcmp(how, "fault") == 0) {
        // The first page is never mapped; the address is read at run time so the compiler sees no
        // constant out-of-bounds store to warn about.
        volatile std::uintptr_t address = 64;
        auto* unmapped = reinterpret_cast<volatile std::uint32_t*>(address);
        *unmapped = 1;
    }
    if (std::strcmp(how, "abort") == 0) std::abort();
    std::fprintf(stderr, "brawl_crash_probe: still alive after '%s'\n", how);
    return 3;
}
