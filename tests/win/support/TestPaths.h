// Paths of the programs under test, as a Windows process under Wine sees them.
#pragma once
#include <string>

namespace testpaths {

std::string BinDir();                 // folder of every program and test of the cross tree
std::string Program(const char* exe); // BinDir() + "\\" + exe, e.g. Program("Quendal.exe")
std::string ManagerInstallPath();     // where the window starts the manager: c:\Kestro\Quendal.exe

} // namespace testpaths
