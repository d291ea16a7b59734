// The one application server inside the test process, for answers the real
// server can't give (a null product id, broken packets, failures with a given
// description) and for the calling paths the client picks by what the object
// offers. Its classes are registered under class ids of their own for as long
// as it lives, each with a shape: the whole IAppServer (vtable, IDispatch,
// error info and the real server's type information), the same with type
// information that puts AS_GetRecords in another slot or with none, IDispatch
// only (late-bound calls), or neither. Every
// AS_GetRecords, resets included, goes to the test's function; every call and
// every object made is counted. Objects must all have been let go (the
// connection disconnected) before this is destroyed. Needs COM initialised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/forms/WinApi.h"

#include <ole2.h>

namespace testsupport {

class InProcessClass;

class FakeAppServer {
public:
    enum class Shape { AppServer, MovedSlot, NoTypeInfo, DispatchOnly, NoDispatch };

    // What one AS_GetRecords call brought.
    struct Call {
        bool earlyBound = false;
        std::wstring provider;
        long count = 0;
        long options = 0;
        std::wstring commandText;
        VARTYPE params = VT_EMPTY;
        VARTYPE ownerData = VT_EMPTY;

        bool IsReset() const { return count == 0 && (options & 2); }
    };

    // How a call is answered: the bytes of a packet, a null, a text instead of
    // a packet, or the failure `code` with the ANSI `description`.
    struct Reply {
        enum class Answer { Bytes, Null, Text, Error };
        Answer answer = Answer::Bytes;
        std::vector<std::uint8_t> bytes;
        std::string description;
        HRESULT code = E_FAIL;
    };
    using Script = std::function<Reply(const Call& call)>;

    // A class of the fake. With `passOnTo`, a DispatchOnly class whose objects
    // each make one of that real server's and pass every IDispatch call on to
    // it, which forces the late-bound path against the real server.
    struct Class {
        const char* id;
        Shape shape;
        const char* passOnTo = nullptr;
    };
    FakeAppServer(std::vector<Class> classes, Script script);
    ~FakeAppServer();
    FakeAppServer(const FakeAppServer&) = delete;
    FakeAppServer& operator=(const FakeAppServer&) = delete;

    // S_OK when every class is registered.
    HRESULT Registration() const;

    std::vector<Call> calls;
    int objectsMade = 0;
    int objectsAlive = 0;
    int typeInfoAsked = 0;

private:
    class Object;
    Script script_;
    std::vector<std::unique_ptr<InProcessClass>> classes_;
};

// The commands sent in ANSI, resets left out.
std::vector<std::string> SentCommands(const std::vector<FakeAppServer::Call>& calls);

} // namespace testsupport
