/*
 * Reroots the operating-system query at the software section's page. The name, kernel and language
 * queries are rebuilt because their text was made from the root that is replaced here.
 */
#include "SysDesParseSIW_2011_09_21.h"

SysDesParseSIW_2011_09_21::SysDesParseSIW_2011_09_21(Xml2Document& document)
    : SysDesParseSIW_2011_07_21(document)
{
    InitQueries();
}

void SysDesParseSIW_2011_09_21::InitQueries()
{
    SetQuery(kOperatingSystem, Query(kSoftwareSection) + R"(/page[@Title="Operating System"]/item)");
    SetQuery(kOsName, Query(kOperatingSystem) + R"(/item[@Property="Name"])");
    SetQuery(kKernelVersion, Query(kOperatingSystem) + R"(/item[@Property="Kernel Version"])");
    SetQuery(kOsLanguage, Query(kOperatingSystem) + R"(/item[@Property="Language"])");
}
