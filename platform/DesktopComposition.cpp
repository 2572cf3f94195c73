#include "DesktopComposition.h"

bool DesktopComposition::Query(bool& enabled)
{
    enabled = false;
    return false;
}
