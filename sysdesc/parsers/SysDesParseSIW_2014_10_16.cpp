#include "SysDesParseSIW_2014_10_16.h"

SysDesParseSIW_2014_10_16::SysDesParseSIW_2014_10_16(Xml2Document& document)
    : SysDesParseSIW_2014_04_27(document)
{
    InitQueries();
}

void SysDesParseSIW_2014_10_16::InitQueries()
{
    // No query text changed in this release.
}
