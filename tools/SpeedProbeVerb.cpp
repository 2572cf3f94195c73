/*
 * Implements speedprobe. The verb parses --pieces and --memory, then runs the chosen probe's fixed
 * piece that many times under a steady clock. It prints the elapsed milliseconds. Each piece's
 * checksum is compared with the expected constant, and the first mismatch ends the run with
 * kExitCheckFailed and no time.
 */
#include "SpeedProbeVerb.h"

#include "MemoryProbe.h"
#include "SpeedProbe.h"
#include "ToolOutput.h"
#include "VerbArguments.h"

#include <chrono>

wxString SpeedProbeVerb::Name() const { return "speedprobe"; }
wxString SpeedProbeVerb::Synopsis() const { return "speedprobe [--memory] [--pieces N]"; }
wxString SpeedProbeVerb::Summary() const
{
    return wxString::Format("time N pieces of the speed probe's fixed work back to back (default %d) and print "
                            "the milliseconds they took; --memory: the fixed memory work instead (default %d)",
                            kDefaultPieces, MemoryProbe::kDefaultPieces);
}

int SpeedProbeVerb::Run(const std::vector<wxString>& arguments)
{
    VerbArguments parsed({"pieces"}, 0, {"memory"});
    wxString error;
    if (!parsed.Parse(arguments, error)) {
        PrintError(Name(), error);
        return kExitBadInput;
    }
    const bool memory = parsed.Has("memory");
    const int defaultPieces = memory ? MemoryProbe::kDefaultPieces : kDefaultPieces;
    long pieces = defaultPieces;
    // The default is formatted as the option's fallback, so one parse covers both cases; --memory
    // alone parses MemoryProbe::kDefaultPieces.
    if (!parsed.Option("pieces", wxString::Format("%d", defaultPieces)).ToLong(&pieces) || pieces < 1
        || pieces > 100000) {
        PrintError(Name(), "--pieces needs a whole number from 1 to 100000");
        return kExitBadInput;
    }
    // A steady clock does not jump with wall-clock changes, and the checksum checks inside the
    // loop are part of the time.
    const auto start = std::chrono::steady_clock::now();
    for (long piece = 0; piece < pieces; ++piece) {
        // A wrong result means the work was not what it is on every machine.
        const bool right = memory ? MemoryProbe::Piece() == MemoryProbe::kExpectedChecksum
                                  : SpeedProbe::Piece(SpeedProbe::kRoundsPerPiece) == SpeedProbe::kExpectedChecksum;
        if (!right) {
            PrintError(Name(), "the probe's work gave a wrong result; its time says nothing");
            return kExitCheckFailed;
        }
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // Rounded to whole milliseconds, e.g. 2999.6 prints 3000.
    PrintLine(wxString::Format("%.0f", took.count()));
    return kExitSuccess;
}
