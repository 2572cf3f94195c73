#pragma once

#include <wx/string.h>

#include <libxml/xmlstring.h>

#include <string>

// Text crossing into libxml2: every character outside 32..126 becomes "&#N;"
// with its decimal code, so the result is plain ASCII. The library's content
// setter turns such references back into the characters themselves.
std::string EscapeForXml(const wxString& text);

// Text for libxml2's content setter, which resolves references: escaped as
// above, and an ampersand that starts no well-formed reference is written as
// "&amp;", so that it arrives as itself instead of the library dropping the
// text ("a&b.sh" stays "a&b.sh"; "AT&amp;T" still becomes "AT&T").
std::string EscapeForContent(const wxString& text);

// Text coming out of libxml2: its UTF-8 bytes, each widened to one character.
// Signatures are computed over this form, so it must not decode UTF-8.
wxString FromXml(const xmlChar* text);

// Text out of the library decoded: the widened UTF-8 bytes turned back into
// the characters they encode, for values shown to people or compared with
// what they typed. Text that is not UTF-8 is returned as it is.
wxString DecodeXmlText(const wxString& widened);

// Library memory holding the text, for calls that take ownership; freed with xmlFree.
xmlChar* XmlStrdup(const std::string& text);

inline const xmlChar* AsXmlChars(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}
