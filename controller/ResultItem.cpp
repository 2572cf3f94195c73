#include "ResultItem.h"

ResultItem::ResultItem(const MeasureItem& measure)
    : MeasureItem(measure)
{
    // The group belongs to the aggregation; only its id is kept.
    groupid = group != nullptr ? group->id : wxString();
    group = nullptr;
    inIteration = false;
}
