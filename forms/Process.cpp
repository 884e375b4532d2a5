#include "forms/Process.h"

#include <cstdio>
#include <cstdlib>

namespace forms {

void EndProcess()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace forms
