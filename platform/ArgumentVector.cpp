/*
 * Stores each word in native bytes, then builds a null-terminated pointer array over them.
 */
#include "ArgumentVector.h"

#include "AnsiCodePage.h"

ArgumentVector::ArgumentVector(const std::vector<wxString>& words)
{
    for (const wxString& word : words)
        m_words.push_back(NativeFileName(word));
    // Runs only once m_words is complete, so no later growth moves the strings that the pointers
    // name.
    Point();
}

void ArgumentVector::Point()
{
    for (std::string& word : m_words)
        m_pointers.push_back(word.data());
    m_pointers.push_back(nullptr);
}
