#pragma once

#include <wx/string.h>

#include <memory>

class SysDesParse;
class Xml2Document;

struct SysDesParseDeleter {
    void operator()(SysDesParse* parser) const;
};
using SysDesParsePtr = std::unique_ptr<SysDesParse, SysDesParseDeleter>;

// The one place where the collection side meets the report parsers: the
// parser for a report title, and the two questions the controller itself asks
// of it. Keeping them here lets SysDesController build without the parser
// family's headers.
class SysDesParserChoice {
public:
    // The parser for the document's report (chosen by its title); none when
    // the parser family is not available.
    static SysDesParsePtr Choose(Xml2Document& document);
    static wxString ScreenResolution(const SysDesParse& parser);
    static void AddGraphicsFromReport(SysDesParse& parser);
};
