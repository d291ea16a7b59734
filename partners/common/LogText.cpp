/*
 * Turns text and exceptions into single printable log lines. LogExceptionsTo stores the line
 * writer and then installs LogException as the handler, so the writer is in place when the first
 * exception is reported. ExceptionLine rethrows the exception to learn its type and quotes the
 * message.
 */
#include "partners/common/LogText.h"

#include "lib/forms/Exceptions.h"

#include <cstdio>
#include <exception>

namespace partners {

namespace {

LogLineFunction gLogLine = nullptr;

std::string ExceptionLine(const std::exception_ptr& error) {
    try {
        // forms::Exception is caught first so that its own class name reaches the line.
        std::rethrow_exception(error);
    } catch (const forms::Exception& e) {
        return std::string("exception ") + e.ClassName() + " " + Quoted(e.what());
    } catch (const std::exception& e) {
        return "exception std::exception " + Quoted(e.what());
    } catch (...) {
        return "exception unknown";
    }
}

// Runs inside a callback's catch block: nothing may leave it.
void LogException(const std::exception_ptr& error) {
    try {
        gLogLine(ExceptionLine(error));
    } catch (...) {
    }
}

} // namespace

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up do not count as negative and fall below 0x20.
        unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                // Room for the backslash, the x, two digits and the terminator: byte 1 becomes
                // \x01.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void LogExceptionsTo(LogLineFunction logLine) {
    gLogLine = logLine;
    forms::SetExceptionHandler(logLine ? &LogException : nullptr);
}

} // namespace partners
