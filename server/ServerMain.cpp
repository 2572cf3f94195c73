#include "ServerApp.h"

wxIMPLEMENT_APP(ServerApp);
