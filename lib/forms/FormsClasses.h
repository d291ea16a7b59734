// Registers this library's classes with the description loader (once).
#pragma once

namespace forms {

void RegisterFormsClasses();

} // namespace forms
