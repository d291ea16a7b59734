// The application server as the benchmark itself calls it: one activation,
// IAppServer taken once, AS_GetRecords timed and its packet bytes kept. What
// the bare transport costs, measured in the same run as the window.
#pragma once

#include "lib/remote/AppServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class RawServer {
public:
    RawServer();
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool Valid() const { return server_ != nullptr; }
    // AS_GetRecords of `statement` (ANSI) with metadata; the packet's bytes,
    // and the call's time in `ms`. Raises std::runtime_error on failure.
    std::vector<uint8_t> Query(const std::string& provider, const std::string& statement,
                               double* ms = nullptr);
    // The reset request a dataset sends when it is closed; its time in ms.
    double Reset(const std::string& provider);
    // Taking IAppServer afresh from an object whose IAppServer nobody holds,
    // and letting it go again, as a wrapper made per query does; ms, or -1
    // when that object could not be had.
    double FreshInterface();

private:
    remote::IAppServer* server_ = nullptr;
    IUnknown* unknown_ = nullptr;
};

} // namespace bench
