// Reads the catalogue workbook into the reference table once and prints the process's peak
// resident memory, so that the figure belongs to the read alone.
#include "calc/reference_workbooks.h"
#include "fixtures.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

long statusKiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stol(line.substr(key.size() + 1));
        }
    }
    return -1;
}

} // namespace

int main() {
    try {
        const long before = statusKiB("VmHWM");
        spr::SpringDesign d = spr::bench::designState();
        spr::LoadedData data = spr::bench::benchData();
        if (const auto error = spr::loadReferenceTableFrom(d, data, spr::bench::cataloguePath())) {
            std::cerr << *error << '\n';
            return 2;
        }
        const long peak = statusKiB("VmHWM");
        std::printf("catalogue rows %d: peak resident memory %.1f MiB (%.1f MiB before the read)\n",
                    d.tableRowCount, static_cast<double>(peak) / 1024.0,
                    static_cast<double>(before) / 1024.0);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
