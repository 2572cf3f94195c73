/*
 * Lists every file with the .fdr extension under a folder, recursively. An error while opening the
 * folder or stepping yields the files found so far.
 */
#include "ResultsFiles.h"

std::vector<std::filesystem::path> ResultsFilesBelow(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // With an error code the iterator does not throw; a missing folder leaves the end iterator, so
    // the list stays empty.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->path().extension() == ".fdr")
            files.push_back(it->path());
    }
    return files;
}
