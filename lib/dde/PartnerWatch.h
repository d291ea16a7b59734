// Notices the partner ending a conversation where DDEML does not say so.
// Wine's DDEML never calls a client back when the server ends the
// conversation (no XTYP_DISCONNECT; it only clears ST_CONNECTED), so the
// client's conversation window is watched: once it has handled a
// WM_DDE_TERMINATE and the conversation is no longer connected, `gone` is
// called. Where DDEML does call back first, the caller has forgotten the
// conversation by then, and so it must ignore a second word of the same end.
#pragma once

#include "lib/dde/DdeApi.h"

namespace dde {

using PartnerGoneHandler = void (*)(HCONV conv);
void WatchPartnerEnd(HCONV conv, PartnerGoneHandler gone);

} // namespace dde
