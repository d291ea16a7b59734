// The base of the exception classes that the program's boxes name, and this
// library's own. Each carries its message and the code address at which it
// was raised, which the start-up failure box shows as an offset into the
// module. The other libraries declare theirs beside the code that raises them.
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

// An exception class with only a message; `Base` may be qualified
// (forms::Exception) where another library declares its own.
#define FORMS_DECLARE_EXCEPTION(Name, Base)                                                        \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        explicit Name(std::string message) : Base(std::move(message)) {}                           \
        const char* ClassName() const override { return #Name; }                                   \
    }

FORMS_DECLARE_EXCEPTION(EDecompressionError, Exception);
FORMS_DECLARE_EXCEPTION(EListError, Exception);
FORMS_DECLARE_EXCEPTION(EStringListError, Exception);
// A window description that can't be read, or that names an unknown class.
FORMS_DECLARE_EXCEPTION(EReadError, Exception);
FORMS_DECLARE_EXCEPTION(EClassNotFound, EReadError);

// Callbacks from Windows (window procedures, the DDE callback, COM entry points)
// must not let an exception unwind through Windows' frames. They catch it and
// call this from inside their catch block; the application installs the real
// handler (the standard error box). Without one, the message goes to the debugger.
using ExceptionHandler = void (*)(const std::exception_ptr& error);
void SetExceptionHandler(ExceptionHandler handler);
void HandleCurrentException();

} // namespace forms
