// The program's window description with its stored skin changed: without a
// skin at all, or with the skin's index edited (an object renamed away).
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// The description as the program stores it, or without its skin when the
// environment says DRAVELIN_TEST_SKIN=none (the main road's run in the plain
// look).
std::string ProgramDescription();
// The skin data left without a stored skin: every control in its plain look.
std::string DescriptionWithoutSkin();
// The stored skin repacked after `edit` has changed its index text.
std::string DescriptionWithSkinIndex(const std::function<void(std::string& index)>& edit);

} // namespace testsupport
