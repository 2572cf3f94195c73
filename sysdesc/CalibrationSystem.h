#pragma once

#include "SysDesController.h"

#include <wx/string.h>

#include <memory>

class SysDesParse;

// The machine an installation's calibration values were measured on: its
// system description, collected as every run collects its own, and the date
// of the calibration. Kept in "Config/CalibrationSystem.xml" and signed like
// the installation's other files, so that the calibration column of a report
// names the machine that actually ran the calibration.
//
//   <calibrationsystem>
//     <date>YYYY-MM-DD</date>
//     <sysinfo>...</sysinfo>
//     <signature>...</signature>
//   </calibrationsystem>
class CalibrationSystem {
public:
    static constexpr const char* kFileName = "CalibrationSystem.xml";

    CalibrationSystem();
    ~CalibrationSystem();
    CalibrationSystem(const CalibrationSystem&) = delete;
    CalibrationSystem& operator=(const CalibrationSystem&) = delete;

    // "%BENCHMARK_DIR%/Config/CalibrationSystem.xml", expanded.
    static wxString InstalledPath();

    // Reads the file and checks its signature; false, with the reason, when
    // it is missing, unreadable, of another shape or its signature fails.
    bool Read(const wxString& path, wxString& error);
    // Writes the description with the date, signed, replacing the file as a
    // whole. The network part of the description and every number that
    // identifies a part of the machine (serial numbers, addresses) stay out.
    static bool Write(const wxString& path, const SysDesController& description, const wxString& date,
                      wxString& error);

    // A calendar date written YYYY-MM-DD.
    static bool IsDate(const wxString& text);

    bool IsLoaded() const { return m_system != nullptr && m_system->GetParser() != nullptr; }
    // The reader of the stored description; null until a file has been read.
    const SysDesParse* GetParser() const { return m_system ? m_system->GetParser() : nullptr; }
    const wxString& GetDate() const { return m_date; }

private:
    std::unique_ptr<SysDesController> m_system;
    wxString m_date;
};
