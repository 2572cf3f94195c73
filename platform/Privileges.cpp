#include "Privileges.h"

#include <unistd.h>

bool IsRunningAsAdministrator()
{
    return geteuid() == 0;
}
