/*
 * Fetches one provider's rows through the connection's AppServerClient and lets the caller step
 * through them in memory. Open takes the shared client, makes the call, decodes the returned byte
 * array and only then replaces the rows and sets the cursor to the first. TFields and TField hold
 * references back to the dataset and read its packet and cursor at the time of use. Close sends
 * the server a reset unless the packet's NoResetCall was set, while ReleaseServer drops the client
 * without a call and leaves the rows readable.
 */
#include "lib/remote/ClientDataSet.h"

#include "lib/forms/Exceptions.h"
#include "lib/remote/AppServerClient.h"
#include "lib/remote/ComText.h"
#include "lib/remote/DCOMConnection.h"
#include "lib/remote/UserLocale.h"

#include <string>

namespace remote {

namespace {

constexpr LONG kOptionMetadata = 1;
constexpr LONG kOptionReset = 2;
constexpr LONG kMinPacketUpperBound = 20;

const char kInvalidPacket[] = "Invalid data packet";

// Accepts only a one-dimensional byte array. The size test looks at the upper bound, so bounds 0
// to 20 are refused and 0 to 21 pass as 22 bytes; lower > upper is ruled out before the length is
// computed as an unsigned number. Refusals and PacketError alike become the same EDatabaseError.
DataPacket ReadPacket(const VARIANT& result) {
    LONG lower = 0;
    LONG upper = 0;
    if (result.vt != (VT_ARRAY | VT_UI1) || result.parray == nullptr ||
        SafeArrayGetDim(result.parray) != 1 ||
        FAILED(SafeArrayGetLBound(result.parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(result.parray, 1, &upper)) || upper <= kMinPacketUpperBound ||
        lower > upper)
        throw forms::EDatabaseError(kInvalidPacket);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(result.parray, &data)))
        throw forms::EDatabaseError(kInvalidPacket);
    try {
        DataPacket packet = ReadDataPacket(static_cast<const uint8_t*>(data),
                                           static_cast<size_t>(upper - lower) + 1);
        SafeArrayUnaccessData(result.parray);
        return packet;
    } catch (const PacketError&) {
        SafeArrayUnaccessData(result.parray);
        throw forms::EDatabaseError(kInvalidPacket);
    }
}

} // namespace

std::string TField::AsString() const {
    // Eof is also true before Open and after Close, as there are no rows then.
    if (dataSet_.Eof())
        return std::string();
    const DataPacket& packet = dataSet_.packet_;
    return ColumnText(packet.Rows[dataSet_.recNo_][index_], packet.Columns[index_],
                      dataSet_.settings_);
}

TField TFields::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw forms::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return TField(dataSet_, index);
}

int TFields::Count() const {
    return static_cast<int>(dataSet_.packet_.Columns.size());
}

TClientDataSet::TClientDataSet(forms::TComponent* owner) : TComponent(owner) {}

TClientDataSet::~TClientDataSet() {
    ReleaseServer();
    SetRemoteServer(nullptr);
}

void TClientDataSet::SetRemoteServer(TDCOMConnection* connection) {
    if (connection == remoteServer_)
        return;
    if (remoteServer_)
        remoteServer_->RemoveDataSet(this);
    remoteServer_ = connection;
    if (remoteServer_)
        remoteServer_->AddDataSet(this);
}

void TClientDataSet::Open() {
    // An open dataset keeps its rows: a new CommandText takes effect only after Close.
    if (active_)
        return;
    if (remoteServer_ == nullptr)
        throw forms::EDatabaseError(Name + ": Missing data provider or data packet");
    // Cleared before the call: if Open fails after the client is taken, server_ stays set and
    // Close still sends the reset.
    noResetCall_ = false;
    // Held here too: a disconnect run from a message dispatched while the
    // call waits drops the dataset's and the connection's holds, never the
    // client this call runs on.
    const std::shared_ptr<AppServerClient> server = remoteServer_->AppServer();
    server_ = server;

    BString provider(ProviderName);
    BString command(CommandText);
    Variant params;
    (&params)->vt = VT_NULL;
    Variant ownerData;
    Variant result;
    LONG recsOut = 0;
    server->GetRecords(provider.Get(), PacketRecords, &recsOut, kOptionMetadata, command.Get(),
                       &params, &ownerData, &result);
    if ((*result).vt == VT_NULL)
        throw forms::EDatabaseError(Name + ": Missing data provider or data packet");
    DataPacket packet = ReadPacket(*result);

    // Read at each Open (about 14 us under Wine, next to about 1 ms for the
    // call), so that a change of the user's settings shows at the next query.
    settings_ = UserRegionalSettings();
    // Read before the packet is moved from on the next line.
    noResetCall_ = packet.NoResetCall();
    packet_ = std::move(packet);
    recNo_ = 0;
    active_ = true;
}

void TClientDataSet::Close() {
    if (server_) {
        if (!noResetCall_)
            SendReset();
        server_.reset();
    }
    active_ = false;
    packet_ = DataPacket();
    recNo_ = 0;
}

void TClientDataSet::Next() {
    if (!Eof())
        ++recNo_;
}

void TClientDataSet::SendReset() {
    BString provider(ProviderName);
    BString empty{std::string()};
    Variant params;
    Variant ownerData;
    Variant result;
    LONG recsOut = 0;
    // Held for the length of the call for the same reason as in Open.
    const std::shared_ptr<AppServerClient> server = server_;
    try {
        server->GetRecords(provider.Get(), 0, &recsOut, kOptionReset, empty.Get(), &params,
                           &ownerData, &result);
    } catch (const forms::Exception&) {
        // The reset only tells the provider to start afresh; a failure changes nothing here.
    }
}

void TClientDataSet::ReleaseServer() {
    server_.reset();
}

} // namespace remote
