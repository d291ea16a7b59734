// The data requests in KestroCom's request log, taken apart, so that a test
// compares the statements a window sent byte for byte (the log's UTF-8 and
// escapes taken back to the ANSI bytes sent) and tells queries from the reset
// requests that closing a dataset sends. And a connection of the test's own
// to the server, for putting rows into its database or reading what it
// answers to a statement.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace remote {
class TDCOMConnection;
class TClientDataSet;
} // namespace remote

namespace testsupport {

class AppServerLog;

struct ServerCall {
    std::string provider; // "DataSetProvider3"
    long count = 0;
    long options = 0;
    std::string text;    // the command text as sent: ANSI bytes
    std::string outcome; // what follows "-> ", e.g. "rows=2" or "error=\"...\""
    bool IsReset() const { return count == 0 && (options & 2) != 0; }
    int Rows() const; // from "rows=N", -1 when the call failed
};

// Every AS_GetRecords call of the log, in order.
std::vector<ServerCall> ServerCalls(const AppServerLog& log);
// Only the queries, resets left out.
std::vector<ServerCall> ServerQueries(const AppServerLog& log);

// A connection to the server class `serverGuid` of the test's own.
class ServerSession {
public:
    explicit ServerSession(const std::string& serverGuid);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // Sends `statement` (ANSI bytes) to `provider`; every row's column texts.
    // Raises what the dataset raises.
    std::vector<std::vector<std::string>> Rows(const std::string& statement,
                                               const std::string& provider = "DataSetProvider3");
    // For statements that answer no rows (INSERT, UPDATE, ...).
    void Execute(const std::string& statement);

private:
    std::unique_ptr<remote::TDCOMConnection> connection_;
    std::unique_ptr<remote::TClientDataSet> dataSet_;
};

} // namespace testsupport
