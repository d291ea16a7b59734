// Registers with the description loader the classes of this library's
// components (once).
#pragma once

namespace remote {

void RegisterRemoteClasses();

} // namespace remote
