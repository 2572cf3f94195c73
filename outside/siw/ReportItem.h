#pragma once

#include <optional>
#include <string>
#include <vector>

// One "item" of the report: a property, an optional value and nested items.
struct ReportItem {
    std::string property;
    std::optional<std::string> value;
    std::vector<ReportItem> items;

    ReportItem() = default;
    explicit ReportItem(std::string name);
    ReportItem(std::string name, std::string text);

    // Adds a child with that value and returns it.
    ReportItem& Add(const std::string& name, const std::string& text);
    // Adds a child only when the value is known.
    void AddIfKnown(const std::string& name, const std::optional<std::string>& text);
    ReportItem& AddGroup(const std::string& name);
};

// One "page" of a report section, titled as the parsers look it up.
struct ReportPage {
    std::string title;
    std::vector<ReportItem> items;

    explicit ReportPage(std::string pageTitle);
    bool empty() const { return items.empty(); }
};

// The report: pages of the three sections, in the order they were added.
struct Report {
    std::string title;
    std::vector<ReportPage> hardware;
    std::vector<ReportPage> software;
    std::vector<ReportPage> network;
};
