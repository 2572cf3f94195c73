#include "ReportPrintMarkup.h"

#include "Xml2Document.h"
#include "Xml2Node.h"

#include <wx/log.h>

namespace {

void RemoveNode(const Xml2Document& document, const wxString& path)
{
    Xml2Node node = document.FindNode(path);
    if (node.IsOk())
        node.Unlink();
}

void RemoveBodyOpeningTag(wxString& text)
{
    const size_t start = text.find("<body");
    if (start == wxString::npos)
        return;
    const size_t end = text.find('>', start);
    if (end != wxString::npos)
        text.erase(start, end - start + 1);
}

} // namespace

wxString ReportPrintMarkup::FromReport(const wxString& report)
{
    wxString text = report;
    text.Replace("&reg;", "");
    text.Replace("&nbsp;", " ");

    Xml2Document document;
    if (!document.ParseText(text, false)) {
        wxLogWarning("%s: the report is not a well-formed document", "ReportPrintMarkup::FromReport");
        return wxString();
    }
    // Characters beyond ASCII stay character references (see ReportBuilder).
    document.SetEncoding("ASCII");
    RemoveNode(document, "/html/head");
    // FindNode answers the first match: the title table.
    RemoveNode(document, "/html/body/table");
    wxString serialised = document.ToText(true);
    serialised.Replace("<?xml version=\"1.0\" encoding=\"ASCII\"?>", "<?xml version=\"1.0\"?>", false);
    return PointSizesToFontLevels(EditSerialisedReport(serialised));
}

wxString ReportPrintMarkup::EditSerialisedReport(const wxString& text)
{
    wxString edited = text;
    for (const char* removed : {"<?xml version=\"1.0\"?>", "</xml>", "<html>", "</html>",
                                "<body bgcolor=\"#F0F0F0\">", "</body>", " cellspacing=\"0\""})
        edited.Replace(removed, "");
    // The body's opening tag goes whatever its colour: the screen's background
    // is the desktop theme's, and a left-over tag would open a body that no
    // longer closes.
    RemoveBodyOpeningTag(edited);
    // Each size is replaced in the whole text before the next; no new value
    // matches a later pattern.
    const std::pair<const char*, const char*> sizes[] = {
        {" size=\"7\"", " size=\"36\""}, {" size=\"6\"", " size=\"24\""}, {" size=\"5\"", " size=\"14\""},
        {" size=\"4\"", " size=\"12\""}, {" size=\"3\"", " size=\"9\""},  {" size=\"2\"", " size=\"8\""}};
    for (const auto& [from, to] : sizes)
        edited.Replace(from, to);
    edited.Replace("<h5>", "<h3>");
    edited.Replace("</h5>", "</h3>");
    return edited;
}

wxString ReportPrintMarkup::PointSizesToFontLevels(const wxString& text)
{
    wxString converted = text;
    // Smallest first: no level written matches a later point size.
    const std::pair<const char*, const char*> levels[] = {
        {" size=\"8\"", " size=\"2\""},  {" size=\"9\"", " size=\"3\""},  {" size=\"12\"", " size=\"4\""},
        {" size=\"14\"", " size=\"5\""}, {" size=\"24\"", " size=\"6\""}, {" size=\"36\"", " size=\"7\""}};
    for (const auto& [from, to] : levels)
        converted.Replace(from, to);
    return converted;
}
