#include "SysDesParseSIW_2011_02_03a.h"

SysDesParseSIW_2011_02_03a::SysDesParseSIW_2011_02_03a(Xml2Document& document)
    : SysDesParseSIW_2011_02_03(document)
{
    InitQueries();
}

void SysDesParseSIW_2011_02_03a::InitQueries()
{
    // No query text changed in this release.
}
