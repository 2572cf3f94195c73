/*
 * Lists sound cards under the sys root as "Sound Device" items valued by the card's id, with the
 * folder name as "Card"; the page is added only when some card has a readable id.
 */
#include "SoundCollector.h"

#include "FileReader.h"
#include "SystemRoots.h"

void SoundCollector::AddTo(std::vector<ReportPage>& pages) const
{
    ReportPage page("Sound Devices");
    const std::string root = SystemRoots::Sys("class/sound");
    for (const std::string& name : FileReader::ListFolder(root)) {
        // Only entries whose names start with "card" count, and cards without a readable id file
        // are skipped.
        if (name.rfind("card", 0) != 0)
            continue;
        const std::optional<std::string> id = FileReader::ReadLine(root + "/" + name + "/id");
        if (!id)
            continue;
        ReportItem& card = page.items.emplace_back("Sound Device", *id);
        card.Add("Card", name);
    }
    if (!page.empty())
        pages.push_back(std::move(page));
}
