#pragma once

#include "MessageIds.h"

#include <wx/string.h>

#include <map>

class Xml2Document;

// One message between controller and harness: a 32-bit id and a set of named
// text values. Typed values are stored as text and converted back by the read
// accessors, which leave their target alone when the key is absent so that
// callers keep their defaults.
class MessageData {
public:
    using ValueMap = std::map<wxString, wxString>;

    MessageData() = default;
    explicit MessageData(int id) : m_id(id) {}

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const ValueMap& GetValues() const { return m_values; }
    bool HasKey(const wxString& key) const { return m_values.count(key) != 0; }

    bool SetString(const wxString& key, const wxString& value);
    bool SetInt(const wxString& key, int value);
    bool SetLong(const wxString& key, long value);
    bool SetDouble(const wxString& key, double value);
    bool SetBool(const wxString& key, bool value);
    bool SetXml(const wxString& key, const Xml2Document& document);

    bool GetString(const wxString& key, wxString& value) const;
    // Integers: the leading base-10 number is stored (0 when there is none);
    // the result says whether the whole value was a number.
    bool GetInt(const wxString& key, int& value) const;
    bool GetLong(const wxString& key, long& value) const;
    bool GetDouble(const wxString& key, double& value) const;
    // Only "true" and "false" read as booleans.
    bool GetBool(const wxString& key, bool& value) const;
    // Whether the value parsed into a usable document.
    bool GetXml(const wxString& key, Xml2Document& document) const;

    // Text form: the id, then "%%key%%value" for every entry, with each '%'
    // of a key or value written as "%25" so that every text round-trips.
    bool Serialize(wxString& text) const;
    bool Deserialize(const wxString& text);

    bool IsRequest() const { return (m_id & MessageIds::kRequestFlag) != 0; }
    bool IsResponse() const { return (m_id & MessageIds::kResponseFlag) != 0; }
    bool IsInterrupt() const { return (m_id & MessageIds::kInterruptFlag) != 0; }
    bool IsLog() const { return (m_id & MessageIds::kLogFlag) != 0; }
    bool IsStatus() const { return m_id == MessageIds::kStatus; }
    bool IsBattery() const { return (m_id & MessageIds::kBatteryFlag) != 0; }
    bool MatchesRequest(int requestId) const;

    bool operator==(const MessageData& other) const = default;

private:
    const wxString* Find(const wxString& key) const;

    int m_id = 0;
    ValueMap m_values;
};
