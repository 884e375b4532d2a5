#pragma once

namespace forms {

// Ends the process at once with status 0: no window is asked, nothing is saved.
[[noreturn]] void EndProcess();

} // namespace forms
