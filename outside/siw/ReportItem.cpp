/*
 * Builds the report tree. Add and AddGroup return a reference to the new child, which stays valid
 * only until the next insertion into the same items vector.
 */
#include "ReportItem.h"

#include <utility>

ReportItem::ReportItem(std::string name)
    : property(std::move(name))
{
}

ReportItem::ReportItem(std::string name, std::string text)
    : property(std::move(name))
    , value(std::move(text))
{
}

ReportItem& ReportItem::Add(const std::string& name, const std::string& text)
{
    items.emplace_back(name, text);
    return items.back();
}

void ReportItem::AddIfKnown(const std::string& name, const std::optional<std::string>& text)
{
    // An empty string is treated like a missing value, so no blank lines reach the report.
    if (text && !text->empty())
        items.emplace_back(name, *text);
}

ReportItem& ReportItem::AddGroup(const std::string& name)
{
    items.emplace_back(name);
    return items.back();
}

ReportPage::ReportPage(std::string pageTitle)
    : title(std::move(pageTitle))
{
}
