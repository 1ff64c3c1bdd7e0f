// A host program that has no Qt application of its own: it loads the module, calls its export
// three times and prints what each run showed and whether an application object outlived it.
#include "closer.h"
#include "core/spring_record.h"
#include "vapi2d5/standin.h"

#include <cstdio>
#include <dlfcn.h>
#include <iostream>

namespace {

void scheduleCloser() {
    // Called while the module builds its application; the closer runs once its window is modal.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            spr::test::closeModuleWindow(
                [](QWidget& w) { std::cout << spr::test::describeWindow(w) << "\n"; });
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: spr_entry_host LIBRARY\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::cerr << dlerror() << "\n";
        return 2;
    }
    auto* entry = reinterpret_cast<void (*)()>(dlsym(library, "EXP_Plane_Spring"));
    if (entry == nullptr) {
        std::cerr << "no EXP_Plane_Spring\n";
        return 2;
    }
    qAddPreRoutine(&scheduleCloser);

    spr::spring_t record{};
    record.outerDiameter = 63;
    record.innerDiameter = 31;
    record.maxTravel = 1.4;
    record.seriesCount = 1;
    spr::setRecordText(record.materialName, "60С2А");
    spr::vapi2d5::setEditRecord(spr::recordBytes(record));
    entry();
    std::cout << "after application=" << (QCoreApplication::instance() != nullptr) << "\n";

    // The host runs the module on a macro but hands over no record: the state of the first call is
    // all there is.
    spr::vapi2d5::setEditRecord({});
    entry();
    std::cout << "after application=" << (QCoreApplication::instance() != nullptr) << "\n";

    spr::vapi2d5::clearEditMode();
    entry();
    std::cout << "after application=" << (QCoreApplication::instance() != nullptr) << "\n";
    std::cout.flush();
    dlclose(library);
    return 0;
}
