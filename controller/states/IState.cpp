/*
 * Behaviour shared by every state: keeps the controller, name and kind, sends the halt-and-reboot
 * request when asked, and copies a file between folders by reading it whole into memory and
 * writing it through AtomicFile.
 */
#include "IState.h"

#include "AtomicFile.h"
#include "IController.h"
#include "Message.h"
#include "Paths.h"

#include <wx/ffile.h>
#include <wx/log.h>

IState::IState(IController& controller, const wxString& name, int kind)
    : m_controller(controller)
    , m_name(name)
    , m_kind(kind)
{
}

bool IState::SendReboot(bool reboot)
{
    // Not asking for a reboot returns false without sending, which callers cannot tell from a
    // failed send.
    if (!reboot)
        return false;
    Message* transport = m_controller.GetTransport();
    // A missing transport counts as a failed send.
    if (transport == nullptr || !transport->Send(MessageData(MessageIds::kHaltAndReboot), false, -1)) {
        wxLogError("%s: failed to send a halt/reboot message", "IState::SendReboot");
        return false;
    }
    return true;
}

namespace {

wxString JoinPath(const wxString& folder, const wxString& name)
{
    wxString path = ExpandPath(folder);
    // A separator is added only when missing: a folder expanding to "x/bin" with name "a.txt"
    // gives "x/bin/a.txt", and "x/bin/" keeps a single slash; an empty folder leaves the bare
    // name.
    if (!path.empty() && !path.EndsWith("/"))
        path += "/";
    return path + name;
}

}  // namespace

bool IState::SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& name)
{
    const wxString source = JoinPath(sourceFolder, name);
    const wxString target = JoinPath(targetFolder, name);
    // The copy replaces the target as a whole, so a reader never finds half a file.
    wxFFile in;
    {
        wxLogNull quiet;  // a missing source is reported below, in our words
        in.Open(source, "rb");
    }
    std::string bytes;
    // An unopened file, an unknown length or a short read counts as failure; an empty file is
    // copied as an empty file without reading.
    bool read = in.IsOpened();
    if (read) {
        const wxFileOffset length = in.Length();
        read = length >= 0;
        if (read) {
            bytes.resize(static_cast<size_t>(length));
            read = bytes.empty() || in.Read(bytes.data(), bytes.size()) == bytes.size();
        }
    }
    if (!read || !AtomicFile::WriteWhole(target, bytes)) {
        wxLogVerbose("%s: unable to save file: %s", "IState::SaveFile", target);
        return false;
    }
    return true;
}
