#include "SysDesParseSIW_2012_03_23.h"

SysDesParseSIW_2012_03_23::SysDesParseSIW_2012_03_23(Xml2Document& document)
    : SysDesParseSIW_2012_01_25(document)
{
    InitQueries();
}

void SysDesParseSIW_2012_03_23::InitQueries()
{
    // No query text changed in this release.
}
