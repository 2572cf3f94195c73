#include "SysDesParseSIW_2015_10_26.h"

SysDesParseSIW_2015_10_26::SysDesParseSIW_2015_10_26(Xml2Document& document)
    : SysDesParseSIW_2015_07_07(document)
{
    InitQueries();
}

void SysDesParseSIW_2015_10_26::InitQueries()
{
    // No query text changed in this release.
}
