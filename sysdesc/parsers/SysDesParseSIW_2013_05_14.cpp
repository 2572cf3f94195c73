/*
 * Points the network query at the page "Extended Network Information"; the inherited interface
 * reading is unchanged.
 */
#include "SysDesParseSIW_2013_05_14.h"

SysDesParseSIW_2013_05_14::SysDesParseSIW_2013_05_14(Xml2Document& document)
    : SysDesParseSIW_2013_01_03(document)
{
    InitQueries();
}

void SysDesParseSIW_2013_05_14::InitQueries()
{
    SetQuery(kNetworkAdapters, Query(kNetworkSection) + R"(/page[@Title="Extended Network Information"]/item)");
}
