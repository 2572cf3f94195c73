#pragma once

// Whether this process runs with administrator rights: its effective user is
// root.
bool IsRunningAsAdministrator();
