#include "SysDesParserChoice.h"

// The parser family (parsers/) is joined here: Choose creates the class for
// the report's title, and the two forwarders call the parser's own
// operations. Without the family no parser exists, so nothing below is ever
// reached with a parser.

void SysDesParseDeleter::operator()(SysDesParse* parser) const
{
    (void)parser;
}

SysDesParsePtr SysDesParserChoice::Choose(Xml2Document& document)
{
    (void)document;
    return SysDesParsePtr();
}

wxString SysDesParserChoice::ScreenResolution(const SysDesParse& parser)
{
    (void)parser;
    return wxString();
}

void SysDesParserChoice::AddGraphicsFromReport(SysDesParse& parser)
{
    (void)parser;
}
