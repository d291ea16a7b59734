// The exception classes that the program's boxes name. Each carries its
// message and the code address at which it was raised, which the start-up
// failure box shows as an offset into the module.
#pragma once

#include <exception>
#include <string>

namespace forms {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    const void* RaiseAddress() const { return raiseAddress_; }
    virtual const char* ClassName() const { return "Exception"; }

private:
    std::string message_;
    const void* raiseAddress_;
};

#define FORMS_DECLARE_EXCEPTION(Name, Base)                          \
    class Name : public Base {                                       \
    public:                                                          \
        using Base::Base;                                            \
        const char* ClassName() const override { return #Name; }     \
    }

FORMS_DECLARE_EXCEPTION(EDecompressionError, Exception);
FORMS_DECLARE_EXCEPTION(EListError, Exception);
FORMS_DECLARE_EXCEPTION(EStringListError, Exception);
FORMS_DECLARE_EXCEPTION(EDatabaseError, Exception);
FORMS_DECLARE_EXCEPTION(EDdeError, Exception);
FORMS_DECLARE_EXCEPTION(EOleError, Exception);
// A window description that can't be read, or that names an unknown class.
FORMS_DECLARE_EXCEPTION(EReadError, Exception);
FORMS_DECLARE_EXCEPTION(EClassNotFound, EReadError);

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

// Callbacks from Windows (window procedures, the DDE callback, COM entry points)
// must not let an exception unwind through Windows' frames. They catch it and
// call this from inside their catch block; the application installs the real
// handler (the standard error box). Without one, the message goes to the debugger.
using ExceptionHandler = void (*)(const std::exception_ptr& error);
void SetExceptionHandler(ExceptionHandler handler);
void HandleCurrentException();

}  // namespace forms
