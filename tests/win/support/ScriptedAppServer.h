// An application server object inside the test process, for answers the real
// server can't give (a null product id, say). Registered under its own class
// id for as long as it lives; it offers IDispatch only, so the datasets call
// it late-bound. Each AS_GetRecords goes to the test's function, which returns
// the data packet to answer with; reset requests get an empty packet. Every
// call is recorded, command texts as ANSI bytes. Every object must have been
// let go (the connection disconnected) before this is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/win/support/InProcessClass.h"

namespace testsupport {

class ScriptedAppServer {
public:
    struct Call {
        std::string provider;
        long count = 0;
        long options = 0;
        std::string commandText;
    };
    using Answer = std::function<std::vector<std::uint8_t>(const Call& call)>;

    ScriptedAppServer(const char* classId, Answer answer);
    ~ScriptedAppServer();
    ScriptedAppServer(const ScriptedAppServer&) = delete;
    ScriptedAppServer& operator=(const ScriptedAppServer&) = delete;

    HRESULT Registration() const { return class_->Registration(); }
    const std::vector<Call>& Calls() const { return calls_; }

private:
    class Object;
    Answer answer_;
    std::vector<Call> calls_;
    std::unique_ptr<InProcessClass> class_;
};

} // namespace testsupport
