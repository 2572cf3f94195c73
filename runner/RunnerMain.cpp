#include "StandAloneApp.h"

wxIMPLEMENT_APP(StandAloneApp);
