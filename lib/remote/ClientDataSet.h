// TClientDataSet: a dataset filled from one provider of the application
// server. Open sends the command text and holds every row of the answer;
// the caller walks them with Eof/Next and reads Fields[i].AsString().
#pragma once

#include "lib/forms/Component.h"
#include "lib/remote/ColumnText.h"
#include "lib/remote/DataPacket.h"

#include <memory>
#include <string>

namespace remote {

class AppServerClient;
class TClientDataSet;
class TDCOMConnection;

// One column of the current row.
class TField {
public:
    // The column text of the value in the current row; empty without a row.
    std::string AsString() const;

private:
    friend class TFields;
    TField(const TClientDataSet& dataSet, int index) : dataSet_(dataSet), index_(index) {}
    const TClientDataSet& dataSet_;
    int index_;
};

class TFields {
public:
    // Raises EListError "List index out of bounds (%d)" outside 0..Count()-1.
    TField operator[](int index) const;
    int Count() const;

private:
    friend class TClientDataSet;
    explicit TFields(const TClientDataSet& dataSet) : dataSet_(dataSet) {}
    const TClientDataSet& dataSet_;
};

class TClientDataSet : public forms::TComponent {
public:
    explicit TClientDataSet(forms::TComponent* owner = nullptr);
    ~TClientDataSet() override; // closes without the reset call

    const char* ClassName() const override { return "TClientDataSet"; }

    std::string ProviderName;
    std::string CommandText; // bytes in the ANSI code page; sent as UTF-16
    int PacketRecords = -1;  // rows per call; -1: all of them

    TDCOMConnection* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(TDCOMConnection* connection);

    bool Active() const { return active_; }
    void Open();
    void Close();

    int RecordCount() const { return static_cast<int>(packet_.Rows.size()); }
    bool Eof() const { return recNo_ >= packet_.Rows.size(); }
    void Next();

    const TFields Fields{*this};

private:
    friend class TDCOMConnection;
    friend class TField;
    friend class TFields;
    void SendReset();
    void ReleaseServer();

    TDCOMConnection* remoteServer_ = nullptr;
    std::shared_ptr<AppServerClient> server_; // the connection's, while held
    DataPacket packet_;
    RegionalSettings settings_;
    size_t recNo_ = 0;
    bool active_ = false;
    bool noResetCall_ = false;
};

} // namespace remote
