#include "forms/Process.h"

#include "app/ProcessEnd.h"

namespace forms {

void EndProcess()
{
    // The sound and other threads stop first; no static destructor runs.
    ProcessEnd::Now(0);
}

} // namespace forms
