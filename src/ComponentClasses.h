// Registers with the description loader the classes of the window's DDE and
// remote-data components (once); the class library registers its own.
#pragma once

void RegisterComponentClasses();
