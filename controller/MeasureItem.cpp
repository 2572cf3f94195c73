/*
 * Decides whether a measurement can run: only scenarios need their file.
 */
#include "MeasureItem.h"

#include "Paths.h"

#include <wx/filename.h>

bool MeasureItem::IsAvailable() const
{
    return type != "scenario" || ExpandedFileExists(wxFileName(value));
}
