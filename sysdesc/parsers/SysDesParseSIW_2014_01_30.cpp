#include "SysDesParseSIW_2014_01_30.h"

SysDesParseSIW_2014_01_30::SysDesParseSIW_2014_01_30(Xml2Document& document)
    : SysDesParseSIW_2013_10_24(document)
{
    InitQueries();
}

void SysDesParseSIW_2014_01_30::InitQueries()
{
    // No query text changed in this release.
}
