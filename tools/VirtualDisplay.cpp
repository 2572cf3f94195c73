#include "VirtualDisplay.h"

#include "ArgumentVector.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Set for the run under xvfb-run, so that it never starts another one.
constexpr char kOwnDisplaySetting[] = "TARVIK_OWN_VIRTUAL_DISPLAY";

} // namespace

bool VirtualDisplay::IsOwn()
{
    const char* value = std::getenv(kOwnDisplaySetting);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

wxString VirtualDisplay::RunAgainOnOne(const std::vector<wxString>& arguments)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "cannot find this program";
    self[length] = '\0';
    std::vector<wxString> words = {"xvfb-run", "--auto-servernum", "--server-args=-screen 0 1280x1024x24",
                                   wxString(self, *wxConvFileName)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    ArgumentVector argv(words);
    ::setenv(kOwnDisplaySetting, "1", 1);
    // The virtual display is an X server: a Wayland one named beside it did
    // not answer and must not be tried again.
    ::setenv("GDK_BACKEND", "x11", 1);
    ::execvp(argv.Program(), argv.Get());
    const int reason = errno;
    ::unsetenv(kOwnDisplaySetting);
    return reason == ENOENT ? wxString("xvfb-run is not installed (apt-get install xvfb xauth)")
                            : wxString::Format("xvfb-run: %s", std::strerror(reason));
}
