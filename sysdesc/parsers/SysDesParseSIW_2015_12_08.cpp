#include "SysDesParseSIW_2015_12_08.h"

SysDesParseSIW_2015_12_08::SysDesParseSIW_2015_12_08(Xml2Document& document)
    : SysDesParseSIW_2015_10_26(document)
{
    InitQueries();
}

void SysDesParseSIW_2015_12_08::InitQueries()
{
    // No query text changed in this release.
}
