// The process's one DDEML client instance, as the class library's DDE
// machinery keeps it: made by the class library's start (a failure there ends
// the program with the run-time error box), or in a process that never runs
// that start the first time a conversation needs it; ended when the process
// ends (after the window). Its callback routes each notification to the
// conversation it belongs to.
#pragma once

#include "lib/dde/DdeApi.h"

#include <string>

namespace dde {

class TDdeClientConv;

// The instance id; 0 when DDEML could not be initialised (every connect then
// fails; the program itself never gets that far).
DWORD Instance();

// Conversations open on this instance, so that the callback finds the component.
// Registering also watches for the partner ending the conversation.
void RegisterConversation(HCONV conv, TDdeClientConv* component);
void UnregisterConversation(HCONV conv);

// Ends a conversation without an advise stop. Inside DDEML's callback the
// conversation is still in use by DDEML once the callback returns (Wine reads
// it after the call), so there the disconnect is posted to the machinery's
// own window and done as soon as the callback has returned, ahead of any quit
// message posted after it; elsewhere it is done at once.
void Disconnect(HCONV conv);

// Every DDE transaction of the layer is synchronous, in CF_TEXT, with this time-out.
constexpr DWORD kTimeoutMs = 1000;

// While one change is being handled (the request's wait, then OnChange, which
// may wait on COM and so dispatch messages), a notification that DDEML
// delivers is not handled inside it: it is acknowledged and noted, and handled
// once the last holder goes, so changes are handled one after another, each
// on the text current when it is handled. A second notification for an item
// already noted adds nothing: its request would fetch the same text. (DDEML's
// own CBR_BLOCK is not used: Wine never delivers a blocked notification again.)
class HoldNotifications {
public:
    HoldNotifications();
    ~HoldNotifications();
    HoldNotifications(const HoldNotifications&) = delete;
    HoldNotifications& operator=(const HoldNotifications&) = delete;
};

// A string handle of the instance (CP_WINANSI), freed with its holder.
class StringHandle {
public:
    explicit StringHandle(const std::string& text);
    ~StringHandle();
    StringHandle(const StringHandle&) = delete;
    StringHandle& operator=(const StringHandle&) = delete;
    HSZ Get() const { return hsz_; }

private:
    HSZ hsz_;
};

} // namespace dde
