#include "SysDesParseSIW_2013_10_24.h"

SysDesParseSIW_2013_10_24::SysDesParseSIW_2013_10_24(Xml2Document& document)
    : SysDesParseSIW_2013_05_14(document)
{
    InitQueries();
}

void SysDesParseSIW_2013_10_24::InitQueries()
{
    // No query text changed in this release.
}
