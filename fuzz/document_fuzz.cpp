// Fuzz target of the stand-in host's drawing document file: any bytes end in HostFileError or in an
// open document, which saves and opens again. The reader takes a path, so the bytes go through a
// file of this process's own.
#include "fuzz_check.h"
#include "vapi2d5/standin.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory of this process's own for the two files of each run, in memory where the system has
// such a file system (the save flushes its file, which a disk makes slow). Its name is never
// destroyed, so that the removal at exit can still read it.
std::string scratch(const char* name) {
    static const std::string* const dir = [] {
        struct stat st {};
        const std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        auto* d = new std::string(base + "/spr_document_fuzz_" + std::to_string(::getpid()));
        ::mkdir(d->c_str(), 0700);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*dir, ignored);
        });
        return d;
    }();
    return *dir + "/" + name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace host = spr::vapi2d5;
    const std::string in = scratch("a.vdoc");
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    host::resetHost();
    try {
        host::openDocument(in);
    } catch (const host::HostFileError&) {
        SPR_FUZZ_CHECK(!host::hasCurrentDocument());
        ::unlink(in.c_str());
        return 0;
    }
    SPR_FUZZ_CHECK(host::hasCurrentDocument());
    const std::string out = scratch("b.vdoc");
    host::saveDocument(host::currentDocument(), out);
    host::resetHost();
    host::openDocument(out);
    // libFuzzer may end without running the exit handlers: no file outlives its run.
    ::unlink(in.c_str());
    ::unlink(out.c_str());
    return 0;
}
