/*
 * Times AS_GetRecords calls made directly on a COM server, with one short-lived `Call` holding the
 * arguments and results of each request. The constructor activates two objects: one gives up its
 * IAppServer for Query and Reset, the other stays an IUnknown so that FreshInterface can time the
 * interface request by itself. Query and Reset use server_ without testing it, so Valid() must be
 * true before either is called. COM has to be initialised on the thread before construction.
 */
#include "bench/wine/RawServer.h"

#include "bench/wine/Subject.h"
#include "lib/remote/ComText.h"

#include <stdexcept>

namespace bench {
namespace {

const CLSID kServerClass = {
    0x7B3E9A15, 0x2C4F, 0x4D86, {0x9E, 0x1A, 0x5F, 0x0C, 0x8B, 0x2D, 0x6E, 0x43}};

// Owns its three VARIANTs for one request. The destructor clears them even when Run throws, which
// frees whatever the server stored there, the packet's array included.
struct Call {
    LONG count, options;
    VARIANTARG params{}, ownerData{}, result{};
    LONG recsOut = 0;
    Call(LONG c, LONG o, bool nullParams) : count(c), options(o) {
        VariantInit(&params);
        VariantInit(&ownerData);
        VariantInit(&result);
        if (nullParams)
            params.vt = VT_NULL;
    }
    ~Call() {
        VariantClear(&params);
        VariantClear(&ownerData);
        VariantClear(&result);
    }
    double Run(remote::IAppServer* server, const std::string& provider, const std::string& text) {
        const remote::BString name(provider);
        const remote::BString command(text);
        // Both strings are converted before the clock starts, so their allocation is not counted.
        const Clock::time_point start = Clock::now();
        const HRESULT hr = server->AS_GetRecords(name.Get(), count, &recsOut, options,
                                                 command.Get(), &params, &ownerData, &result);
        const double ms = MsSince(start);
        if (FAILED(hr))
            throw std::runtime_error("AS_GetRecords failed");
        return ms;
    }
};

} // namespace

RawServer::RawServer() {
    IUnknown* unknown = nullptr;
    if (FAILED(CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IUnknown, reinterpret_cast<void**>(&unknown))))
        return;
    unknown->QueryInterface(remote::IID_IAppServer, reinterpret_cast<void**>(&server_));
    unknown->Release();
    // A second object, only ever held by its IUnknown.
    CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                     IID_IUnknown, reinterpret_cast<void**>(&unknown_));
}

RawServer::~RawServer() {
    if (server_)
        server_->Release();
    if (unknown_)
        unknown_->Release();
}

double RawServer::FreshInterface() {
    const Clock::time_point start = Clock::now();
    remote::IAppServer* fresh = nullptr;
    if (!unknown_ ||
        FAILED(unknown_->QueryInterface(remote::IID_IAppServer, reinterpret_cast<void**>(&fresh))))
        return -1;
    // The release belongs to the measured time, so the clock is read after it.
    fresh->Release();
    return MsSince(start);
}

std::vector<uint8_t> RawServer::Query(const std::string& provider, const std::string& statement,
                                      double* ms) {
    Call call(-1, 1, true);
    const double t = call.Run(server_, provider, statement);
    if (ms)
        *ms = t;
    // Only an array of bytes counts as a packet; an empty result throws too, though `ms` is
    // already set by then.
    if (call.result.vt != (VT_ARRAY | VT_UI1))
        throw std::runtime_error("no packet");
    LONG upper = 0;
    SafeArrayGetUBound(call.result.parray, 1, &upper);
    void* data = nullptr;
    SafeArrayAccessData(call.result.parray, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The upper bound is inclusive and the lower is taken as 0: an upper of 99 means 100 bytes,
    // and -1 an empty packet.
    std::vector<uint8_t> packet(bytes, bytes + upper + 1);
    SafeArrayUnaccessData(call.result.parray);
    return packet;
}

double RawServer::Reset(const std::string& provider) {
    Call call(0, 2, false);
    return call.Run(server_, provider, "");
}

} // namespace bench
