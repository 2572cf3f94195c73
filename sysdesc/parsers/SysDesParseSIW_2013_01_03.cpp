#include "SysDesParseSIW_2013_01_03.h"

SysDesParseSIW_2013_01_03::SysDesParseSIW_2013_01_03(Xml2Document& document)
    : SysDesParseSIW_2012_03_23(document)
{
    InitQueries();
}

void SysDesParseSIW_2013_01_03::InitQueries()
{
    // No query text changed in this release.
}
