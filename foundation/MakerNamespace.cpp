/*
 * Defines the namespace constants and AddMakerPrefix, which qualifies every step of a query with
 * the maker's prefix.
 */
#include "MakerNamespace.h"

const char kMakerNamespaceUri[] = "http://schemas.velmora.com/tarvik2014";
const char kMakerPrefix[] = "velmora";
const char kSchemaInstanceUri[] = "http://www.w3.org/2001/XMLSchema-instance";
const char kSchemaInstancePrefix[] = "xsi";

wxString AddMakerPrefix(const wxString& expression)
{
    const wxString step = wxString(kMakerPrefix) + ":";
    wxString rewritten;
    rewritten.reserve(expression.length() + 16);
    const size_t length = expression.length();
    for (size_t i = 0; i < length; ++i) {
        rewritten += expression[i];
        // Only the last slash of a run takes the prefix: "//a" becomes "//", then the prefix, then
        // "a", with nothing between the two slashes.
        const bool endOfSlashRun = expression[i] == '/' && (i + 1 == length || expression[i + 1] != '/');
        if (endOfSlashRun)
            rewritten += step;
    }
    // A relative query such as "a/b" also gets the prefix on its first step. One starting with "."
    // keeps that start unprefixed: "./x" becomes "./", then the prefix, then "x".
    if (!expression.StartsWith("/") && !expression.StartsWith("."))
        rewritten.Prepend(step);
    return rewritten;
}
