#include "SysDesParseSIW_2015_07_07.h"

SysDesParseSIW_2015_07_07::SysDesParseSIW_2015_07_07(Xml2Document& document)
    : SysDesParseSIW_2014_10_16(document)
{
    InitQueries();
}

void SysDesParseSIW_2015_07_07::InitQueries()
{
    // No query text changed in this release.
}
