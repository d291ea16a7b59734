/*
 * Offers two views of the server: what its log says was asked, and what it answers to a statement
 * sent directly. ServerCalls walks each log line from left to right with a shared position, then
 * finds the command text from both ends, and ServerQueries filters that result. ServerSession
 * keeps one connection and one dataset for its whole life and reuses them for each statement.
 */
#include "tests/win/support/ServerCalls.h"

#include <cstdlib>

#include "lib/remote/ClientDataSet.h"
#include "lib/remote/DCOMConnection.h"
#include "tests/win/support/AppServerLog.h"
#include "tools/probe/CodePageText.h"

namespace testsupport {

namespace {

// The value after `key` up to `end`, from `pos` on; moves `pos` past it.
std::string Between(const std::string& line, const std::string& key, const std::string& end,
                    size_t& pos) {
    size_t start = line.find(key, pos);
    // A missing key gives an empty text and leaves `pos` alone, so the search for the next key is
    // not disturbed.
    if (start == std::string::npos)
        return std::string();
    start += key.size();
    size_t stop = line.find(end, start);
    if (stop == std::string::npos)
        stop = line.size();
    // The position stays on the end mark instead of behind it, because that mark may begin the
    // next key: the space that ends the count is also the first character of " options=".
    pos = stop;
    return line.substr(start, stop - start);
}

// The log's escapes taken back: \r \n \t \\ \" and \xNN.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            // Exactly two hex digits are taken, so \x414 gives "A" followed by "4"; with fewer
            // than two characters left, the x is kept as an ordinary character.
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

} // namespace

int ServerCall::Rows() const {
    // An outcome of another form, an empty one included, counts as a failed call; "rows=0" gives 0
    // and so stays distinct from it.
    if (outcome.compare(0, 5, "rows=") != 0)
        return -1;
    return std::atoi(outcome.c_str() + 5);
}

std::vector<ServerCall> ServerCalls(const AppServerLog& log) {
    std::vector<ServerCall> calls;
    for (const std::string& line : log.CallLines()) {
        if (line.compare(0, 14, "AS_GetRecords ") != 0)
            continue;
        ServerCall call;
        size_t pos = 0;
        call.provider = Between(line, "provider=\"", "\"", pos);
        call.count = std::atol(Between(line, " count=", " ", pos).c_str());
        call.options = std::atol(Between(line, " options=", " ", pos).c_str());
        // The text's own quotes are written \" : its end is the last `" -> `.
        size_t textStart = line.find(" text=\"", pos);
        size_t arrow = line.rfind("\" -> ");
        // 7 is the length of ` text="`. For an empty command the arrow mark starts exactly there,
        // which gives a text of length 0; if either mark is missing, text and outcome both stay
        // empty but the call is still listed.
        if (textStart != std::string::npos && arrow != std::string::npos &&
            arrow >= textStart + 7) {
            call.text = Ansi(Unescaped(line.substr(textStart + 7, arrow - textStart - 7)));
            call.outcome = line.substr(arrow + 5);
        }
        calls.push_back(call);
    }
    return calls;
}

std::vector<ServerCall> ServerQueries(const AppServerLog& log) {
    std::vector<ServerCall> queries;
    for (const ServerCall& call : ServerCalls(log))
        if (!call.IsReset())
            queries.push_back(call);
    return queries;
}

ServerSession::ServerSession(const std::string& serverGuid)
    : connection_(std::make_unique<remote::TDCOMConnection>()),
      dataSet_(std::make_unique<remote::TClientDataSet>()) {
    // Only properties are set here; the first call of Rows opens the dataset.
    connection_->ServerGUID = serverGuid;
    dataSet_->Name = "TestDataSet";
    dataSet_->SetRemoteServer(connection_.get());
}

ServerSession::~ServerSession() {
    // The dataset was given a plain pointer to the connection, so it goes first.
    dataSet_.reset();
    connection_.reset();
}

std::vector<std::vector<std::string>> ServerSession::Rows(const std::string& statement,
                                                          const std::string& provider) {
    // The dataset may still be open from the previous statement, and is closed before its provider
    // and command change.
    dataSet_->Close();
    dataSet_->ProviderName = provider;
    dataSet_->CommandText = statement;
    dataSet_->Open();
    std::vector<std::vector<std::string>> rows;
    for (; !dataSet_->Eof(); dataSet_->Next()) {
        std::vector<std::string> row;
        // The columns are counted on each row through the dataset's own field list, so a row has
        // one text per field, in field order.
        for (int i = 0; i < dataSet_->Fields.Count(); ++i)
            row.push_back(dataSet_->Fields[i].AsString());
        rows.push_back(row);
    }
    return rows;
}

void ServerSession::Execute(const std::string& statement) {
    // The statement goes to the default provider by way of opening the dataset; rows that come
    // back are read and dropped.
    Rows(statement);
}

} // namespace testsupport
