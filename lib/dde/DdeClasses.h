// Registers with the description loader the classes of this library's
// components (once).
#pragma once

namespace dde {

void RegisterDdeClasses();

} // namespace dde
