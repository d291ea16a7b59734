// ServerLifetime: the class factory that COM calls to create server objects,
// the count of live objects and factory locks, and the server's run: offer
// the class, serve calls on this one thread, and end once the last object
// has been released.
#pragma once

namespace kestrocom {

void ObjectCreated();
void ObjectDestroyed();

// Serves until the last object goes; the process's exit code.
int RunServer();

} // namespace kestrocom
