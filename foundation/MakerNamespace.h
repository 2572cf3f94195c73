#pragma once

#include <wx/string.h>

// The namespace of every document the benchmark writes and of every schema of
// its installation. Queries address it through the prefix "velmora".
extern const char kMakerNamespaceUri[];
extern const char kMakerPrefix[];
extern const char kSchemaInstanceUri[];
extern const char kSchemaInstancePrefix[];

// Puts the maker's prefix in front of every step of a query: the last "/" of
// every run of slashes becomes "/velmora:", and a query that starts neither
// with "/" nor with "." gets "velmora:" in front.
// "/results/data" -> "/velmora:results/velmora:data".
wxString AddMakerPrefix(const wxString& expression);
