#include "SysDesParseSIW_2011_10_29b.h"

SysDesParseSIW_2011_10_29b::SysDesParseSIW_2011_10_29b(Xml2Document& document)
    : SysDesParseSIW_2011_10_29a(document)
{
    InitQueries();
}

void SysDesParseSIW_2011_10_29b::InitQueries()
{
    // No query text changed in this release.
}
