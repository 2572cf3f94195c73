#pragma once

#include "ReportItem.h"

#include <string>

// Writes a report as XML: root "report" with the attribute "Title", the
// sections "hardware", "software" and "network", in them "page" elements with
// "Title", and "item" elements with "Property" and (when known) "Value".
// The text is UTF-8; bytes of the source files that are not valid UTF-8 or
// are control characters are replaced so that the document always parses.
class ReportWriter {
public:
    static std::string ToXml(const Report& report);
    static std::string CleanText(const std::string& text);
};
