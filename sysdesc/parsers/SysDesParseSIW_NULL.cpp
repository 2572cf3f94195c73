/*
 * Both tests run real lookups, against queries this parser never sets.
 */
#include "SysDesParseSIW_NULL.h"

SysDesParseSIW_NULL::SysDesParseSIW_NULL(Xml2Document& document)
    : SysDesParse(document)
{
}

bool SysDesParseSIW_NULL::HasMotherboard() const
{
    return Exists(kMotherboardPage);
}

bool SysDesParseSIW_NULL::HasGraphics() const
{
    return Exists(kGraphics);
}
