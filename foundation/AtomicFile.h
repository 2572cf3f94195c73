#pragma once

#include <wx/string.h>

#include <string_view>

// Writes a file so that readers see either the old content or the complete new
// one, never a part: the bytes go to a temporary file in the same folder, which
// is flushed to disk and then renamed over the target by Commit, which then
// flushes the folder so that the new name survives a forced reboot too. A
// writer that is destroyed without Commit removes its temporary file.
class AtomicFile {
public:
    explicit AtomicFile(const wxString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool Write(std::string_view bytes);
    bool Commit();

    // Convenience: the whole content in one go.
    static bool WriteWhole(const wxString& target, std::string_view bytes);

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_failed = false;
};
