/*
 * Joins a folder fixed when the tests are built with the name of an executable.
 */
#include "tests/win/support/TestPaths.h"

#include "TestPathsConfig.h"

namespace testpaths {

std::string BinDir() {
    return DRAVELIN_TEST_BIN_DIR;
}

std::string Program(const char* exe) {
    return BinDir() + "\\" + exe;
}

std::string ManagerInstallPath() {
    return "c:\\Kestro\\Quendal.exe";
}

} // namespace testpaths
