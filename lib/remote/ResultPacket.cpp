/*
 * Checks the shape of a COM result, locks its bytes and passes them to ReadDataPacket. The lock
 * belongs to a scoped object, so both the return and the throw release it.
 */
#include "lib/remote/ResultPacket.h"

#include "lib/remote/ClientDataSet.h"

namespace remote {

namespace {

constexpr LONG kMinPacketUpperBound = 20;

[[noreturn]] void RaiseInvalidPacket() {
    throw EDatabaseError("Invalid data packet");
}

class LockedData {
public:
    // When locking fails the constructor throws and the destructor does not run, so no unlock
    // happens without its lock.
    explicit LockedData(SAFEARRAY* array) : array_(array) {
        if (FAILED(SafeArrayAccessData(array_, &data_)))
            RaiseInvalidPacket();
    }
    ~LockedData() { SafeArrayUnaccessData(array_); }
    LockedData(const LockedData&) = delete;
    LockedData& operator=(const LockedData&) = delete;
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(data_); }

private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

} // namespace

DataPacket ReadResultPacket(const VARIANT& result) {
    LONG lower = 0;
    LONG upper = 0;
    // The order matters: type and null pointer are tested before the array functions use parray.
    if (result.vt != (VT_ARRAY | VT_UI1) || result.parray == nullptr ||
        SafeArrayGetDim(result.parray) != 1 ||
        FAILED(SafeArrayGetLBound(result.parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(result.parray, 1, &upper)) || upper <= kMinPacketUpperBound ||
        lower > upper)
        RaiseInvalidPacket();
    const LockedData data(result.parray);
    try {
        // Both bounds are inclusive: 0 to 99 makes 100 bytes.
        return ReadDataPacket(data.Bytes(), static_cast<size_t>(upper - lower) + 1);
    } catch (...) {
        RaiseInvalidPacket();
    }
}

} // namespace remote
