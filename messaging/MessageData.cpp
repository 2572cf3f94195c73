#include "MessageData.h"

#include "Xml2Document.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

namespace {

const wxString kDelimiter = "%%";
// A '%' inside a key or value travels as "%25", so that no token can hold
// the delimiter or end in half of it ("Battery 100%" followed by the
// delimiter would otherwise read as "Battery 100" and a stray key).
const wxString kPercent = "%";
const wxString kEscapedPercent = "%25";

wxString Escape(wxString text)
{
    text.Replace(kPercent, kEscapedPercent);
    return text;
}

wxString Unescape(wxString text)
{
    text.Replace(kEscapedPercent, kPercent);
    return text;
}

// Base-10 conversion in the manner of strtol: the leading number (0 when there
// is none) goes to value; true only when the whole text was a number in range.
bool ConvertLong(const wxString& text, long& value)
{
    const std::wstring wide = text.ToStdWstring();
    const wchar_t* begin = wide.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    value = std::wcstol(begin, &end, 10);
    return end != begin && *end == L'\0' && errno == 0;
}

// Takes the text up to the next delimiter (or the end) from position on.
wxString NextToken(const wxString& text, size_t& position)
{
    const size_t delimiter = text.find(kDelimiter, position);
    if (delimiter == wxString::npos) {
        wxString token = text.substr(position);
        position = text.length();
        return token;
    }
    wxString token = text.substr(position, delimiter - position);
    position = delimiter + kDelimiter.length();
    return token;
}

}  // namespace

const wxString* MessageData::Find(const wxString& key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

bool MessageData::SetString(const wxString& key, const wxString& value)
{
    m_values[key] = value;
    return true;
}

bool MessageData::SetInt(const wxString& key, int value)
{
    return SetString(key, wxString::Format("%d", value));
}

bool MessageData::SetLong(const wxString& key, long value)
{
    return SetString(key, wxString::Format("%ld", value));
}

bool MessageData::SetDouble(const wxString& key, double value)
{
    // Always the C form: both ends must read it back whatever their locale.
    return SetString(key, wxString::FromCDouble(value, 6));
}

bool MessageData::SetBool(const wxString& key, bool value)
{
    return SetString(key, value ? "true" : "false");
}

bool MessageData::SetXml(const wxString& key, const Xml2Document& document)
{
    return SetString(key, document.ToText(true));
}

bool MessageData::GetString(const wxString& key, wxString& value) const
{
    const wxString* stored = Find(key);
    if (stored == nullptr)
        return false;
    value = *stored;
    return true;
}

bool MessageData::GetInt(const wxString& key, int& value) const
{
    long converted = 0;
    const wxString* stored = Find(key);
    if (stored == nullptr)
        return false;
    const bool whole = ConvertLong(*stored, converted);
    value = static_cast<int>(converted);
    return whole && converted >= INT_MIN && converted <= INT_MAX;
}

bool MessageData::GetLong(const wxString& key, long& value) const
{
    const wxString* stored = Find(key);
    if (stored == nullptr)
        return false;
    return ConvertLong(*stored, value);
}

bool MessageData::GetDouble(const wxString& key, double& value) const
{
    const wxString* stored = Find(key);
    if (stored == nullptr)
        return false;
    double converted = 0.0;
    if (!stored->ToCDouble(&converted))
        return false;
    value = converted;
    return true;
}

bool MessageData::GetBool(const wxString& key, bool& value) const
{
    const wxString* stored = Find(key);
    if (stored == nullptr)
        return false;
    if (*stored == "true") {
        value = true;
        return true;
    }
    if (*stored == "false") {
        value = false;
        return true;
    }
    return false;
}

bool MessageData::GetXml(const wxString& key, Xml2Document& document) const
{
    const wxString* stored = Find(key);
    if (stored == nullptr)
        return false;
    document.ParseText(*stored, false);
    return document.IsValid();
}

bool MessageData::Serialize(wxString& text) const
{
    text = wxString::Format("%d", m_id);
    for (const auto& [key, value] : m_values)
        text << kDelimiter << Escape(key) << kDelimiter << Escape(value);
    return true;
}

bool MessageData::Deserialize(const wxString& text)
{
    m_values.clear();
    size_t position = 0;
    long id = 0;
    ConvertLong(NextToken(text, position), id);
    m_id = static_cast<int>(id);
    while (position < text.length()) {
        const wxString key = Unescape(NextToken(text, position));
        m_values[key] = Unescape(NextToken(text, position));
    }
    return true;
}

bool MessageData::MatchesRequest(int requestId) const
{
    return (requestId & ~MessageIds::kRequestFlag) == (m_id & ~MessageIds::kResponseFlag);
}
