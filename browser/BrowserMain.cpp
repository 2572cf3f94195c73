#include "ResultBrowserApp.h"

wxIMPLEMENT_APP(ResultBrowserApp);
