#pragma once

#include <wx/string.h>

// The identity texts every program prints and writes into its files.
wxString GetProductName();     // "Tarvik 2014"
wxString GetProductVersion();  // "1.5.1.47"
wxString GetProductBitness();  // "64"

// Title of the error boxes of the program with the given display name.
wxString GetErrorBoxTitle(const wxString& displayName);
