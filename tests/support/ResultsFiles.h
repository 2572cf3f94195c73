#pragma once

#include <filesystem>
#include <vector>

// Every results file (*.fdr) below the folder, at any depth; none when the
// folder does not exist.
std::vector<std::filesystem::path> ResultsFilesBelow(const std::filesystem::path& folder);
