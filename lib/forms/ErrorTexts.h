// The texts of the program's error boxes, made from an exception's parts.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

// The standard error box: the message with "." appended when its last
// character sorts after ".".
std::string StandardErrorText(const std::string& message);

// The application's title from the executable's path: file name without
// folder and without anything from its first "." on, first character kept,
// the rest lower-cased (ASCII letters only).
std::string ApplicationTitle(const std::string& exePath);

// The file name of a path, without its folder.
std::string FileNameOf(const std::string& path);

// The failed-start box: "Exception %s in module %s at %p." CR LF message and
// its "." CR LF, offset in eight capital hex digits, cut to 1,023 characters.
std::string FailedStartText(const std::string& className, const std::string& module,
                            std::uint32_t offset, const std::string& message);
constexpr const char* kFailedStartCaption = "Application Error";

// The run-time error box of the library's own initialisation.
std::string RuntimeErrorText(int code, std::uint32_t address);
constexpr const char* kRuntimeErrorCaption = "Error";

} // namespace forms
