// What an action raises, as one text "EClassName: message", so that a test
// compares the class the boxes would name and the message in one assertion.
#pragma once

#include "lib/forms/Exceptions.h"

#include <string>

namespace testsupport {

// "no exception" when the action returns normally.
template <typename Action> std::string RaisedText(Action&& action) {
    try {
        action();
    } catch (const forms::Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
    return "no exception";
}

} // namespace testsupport
