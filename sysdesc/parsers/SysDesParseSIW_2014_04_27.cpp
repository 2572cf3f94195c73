/*
 * Roots the CPU name, clock and first-core speed queries at the page titled "CPU".
 */
#include "SysDesParseSIW_2014_04_27.h"

SysDesParseSIW_2014_04_27::SysDesParseSIW_2014_04_27(Xml2Document& document)
    : SysDesParseSIW_2014_01_30(document)
{
    InitQueries();
}

void SysDesParseSIW_2014_04_27::InitQueries()
{
    SetQuery(kCpuPage, Query(kHardwareSection) + R"(/page[@Title="CPU"])");
    SetQuery(kCpuNames, Query(kCpuPage) + R"(/item/item[@Property="CPU Name"])");
    SetQuery(kCpuClocks, Query(kCpuPage) + R"(/item/item[@Property="CPU Clock"])");
    SetQuery(kFirstCoreSpeeds, Query(kCpuPage) + R"(/item/item[@Property="Number of Cores"])" +
                                   R"(/item[@Property="Core #1"]/item[@Property="Speed"])");
    // The summary query (and with it the core counts) keeps the page of the
    // release before.
    SetQuery(kLogicalProcessors, Query(kCpuCount) + R"(/item[@Property="Number of Logical Processors"])");
    SetQuery(kPhysicalProcessors, Query(kCpuCount) + R"(/item[@Property="Number of Physical Processors"])");
}
