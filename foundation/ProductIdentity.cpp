/*
 * Returns fixed identity texts built from constants; only the error box title depends on its
 * argument.
 */
#include "ProductIdentity.h"

wxString GetProductName()
{
    return "Tarvik 2014";
}

wxString GetProductVersion()
{
    return wxString::Format("%d.%d.%d.%d", 1, 5, 1, 47);
}

wxString GetProductBitness()
{
    return wxString::Format("%d", 64);
}

wxString GetErrorBoxTitle(const wxString& displayName)
{
    return wxString::Format("%s Error", displayName);
}
