// The exceptions of failing COM calls and their messages: the server's own
// description when it gave one, else the system's text for the code, else
// "OLE error %.8x".
#pragma once

#include "lib/forms/Exceptions.h"
#include "lib/forms/WinApi.h"

#include <string>

namespace remote {

FORMS_DECLARE_EXCEPTION(EOleError, forms::Exception);

// A failing COM call; ErrorCode is its HRESULT.
class EOleSysError : public EOleError {
public:
    EOleSysError(std::string message, long errorCode)
        : EOleError(std::move(message)), errorCode_(errorCode) {}
    const char* ClassName() const override { return "EOleSysError"; }
    long ErrorCode() const { return errorCode_; }

private:
    long errorCode_;
};

// A failing COM call that came with the server's own description of the error.
class EOleException : public EOleSysError {
public:
    using EOleSysError::EOleSysError;
    const char* ClassName() const override { return "EOleException"; }
};

// The system's text for the code without its line end, else "OLE error %.8x".
std::string OleErrorMessage(HRESULT code);

// A server's description as the boxes show it: trailing bytes 0 to 32 and
// full stops cut.
std::string TrimDescription(std::string description);

// A failure while connecting: EOleSysError with OleErrorMessage(code).
[[noreturn]] void RaiseOleSysError(HRESULT code);

// A failing call of the server: EOleException with the trimmed description,
// or OleErrorMessage(code) when nothing of it is left.
[[noreturn]] void RaiseServerError(HRESULT code, const std::string& description);

} // namespace remote
